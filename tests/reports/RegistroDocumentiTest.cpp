/*
 * Checks the register of documents both as a drawn page and as the PDF written from it. The
 * fixture fills SOGGETTI and DOCUMENTI with rows that differ in state, contact data and owner; the
 * tests then draw the report with different options and compare the body rows cell by cell. A
 * document links to its taxpayer through the key returned when the taxpayer is posted, so
 * taxpayers must be added first.
 */
#include "core/Documenti.h"
#include "platform/Table.h"
#include "reports/RegistroDocumenti.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaDocumenti.h"
#include "support/RigheDocumento.h"
#include "support/StampaQString.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::report;

namespace {

using ApriRegistrato = test::ApriRegistrato;

// Body rows of the report: the five cells of each line under the captions, in order.
QList<QStringList> Righe(const Documento& doc)
{
    // head and foot lines left out
    return test::RigheCelle(doc, [](const Cella& c) { return c.y >= 15 + 19 - 0.01 && c.y <= 210 - 15 - 5; });
}

class RegistroDocumentiTest : public ::testing::Test {
protected:
    // The five documents cover states 0, 1 and 2, one with no state, and one whose owner 999 does
    // not exist. VERDI has no telephone, which forces the contact column to fall back on the
    // e-mail.
    RegistroDocumentiTest()
    {
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
        rossi = soggetto("ROSSI", "MARIO", "06 123", "rossi@example.it");
        verdi = soggetto("VERDI", "", "", "verdi@example.it");
        documento(rossi, "F24 - ACCONTO 2021", 0, "consegnato");
        documento(rossi, "RIEPILOGO VERSAMENTI - SALDO 2021", 1, "");
        documento(verdi, "BROGLIACCIO IMMOBILI", 2, "da firmare");
        documento(verdi, "LETTERA", QVariant(), "");
        documento(999, "ORFANO", 1, "");
    }
    qint64 soggetto(const char* cognome, const char* nome, const char* telefono, const char* email)
    {
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["NOME"] = nome;
        soggetti["TELEFONO"] = telefono;
        soggetti["EMAIL"] = email;
        soggetti.post();
        // The key is assigned by the post, so it can be read only after it.
        return soggetti.lastAutoInc();
    }
    void documento(qint64 id, const char* nome, const QVariant& stato, const char* note)
    {
        documenti.append();
        documenti["IDSOGGETTO"] = id;
        documenti["NOMEDOC"] = nome;
        documenti["PATH"] = QStringLiteral("/doc/%1/%2.PDF").arg(id).arg(nome);
        // An invalid QVariant leaves the state null, which the report treats differently from
        // state 0.
        documenti["STATO"] = stato;
        documenti["NOTE"] = note;
        documenti.post();
    }
    test::InstallazioneProva inst;
    db::Table soggetti, documenti;
    qint64 rossi = 0, verdi = 0;
};

TEST_F(RegistroDocumentiTest, DefaultsListTheDocumentsToDeliverAndToCheck)
{
    const Documento doc = RegistroDocumentiReport(inst.archivio, {});
    // The default options take states 1 and 2. The orphan is still listed, with empty name and
    // contact, instead of being dropped with its missing taxpayer.
    const QList<QStringList> attese{
        {"ROSSI MARIO", "06 123", "RIEPILOGO VERSAMENTI - SALDO 2021", "DA CONSEGNARE", ""},
        {"VERDI", "verdi@example.it", "BROGLIACCIO IMMOBILI", "DA VERIFICARE", "da firmare"},
        {"", "", "ORFANO", "DA CONSEGNARE", ""},
    };
    EXPECT_EQ(Righe(doc), attese);
    const QStringList t = doc.testi(0);
    for (const char* c : {"REGISTRO DOCUMENTI", "Soggetto", "Recapito/Contatto", "Documento", "Stato", "Note", "Pagina 1 di 1"})
        EXPECT_TRUE(t.contains(c)) << c;
}

TEST_F(RegistroDocumentiTest, StatesTickedAndTheContactChosen)
{
    struct Caso {
        OpzioniRegistroDocumenti opzioni;
        QStringList documenti;
    };
    // Ticking all three states is not the same as ticking none. All three still filter, so
    // LETTERA, which has no state, is left out and four rows remain; with none there is no filter
    // and all five appear.
    OpzioniRegistroDocumenti tutti{true, true, true, false};
    OpzioniRegistroDocumenti nessuno{false, false, false, false};
    OpzioniRegistroDocumenti completati{true, false, false, false};
    for (const Caso& c : {Caso{tutti, {"F24 - ACCONTO 2021", "RIEPILOGO VERSAMENTI - SALDO 2021", "BROGLIACCIO IMMOBILI", "ORFANO"}},
                          Caso{nessuno, {"F24 - ACCONTO 2021", "RIEPILOGO VERSAMENTI - SALDO 2021", "BROGLIACCIO IMMOBILI", "LETTERA",
                                         "ORFANO"}},
                          Caso{completati, {"F24 - ACCONTO 2021"}}}) {
        QStringList nomi;
        for (const QStringList& r : Righe(RegistroDocumentiReport(inst.archivio, c.opzioni)))
            nomi << r.value(2);
        EXPECT_EQ(nomi, c.documenti);
    }
    // with none ticked the document without a state prints an empty state
    const auto righe = Righe(RegistroDocumentiReport(inst.archivio, nessuno));
    EXPECT_EQ(righe[3], (QStringList{"VERDI", "verdi@example.it", "LETTERA", "", ""}));
    // the e-mail first: ROSSI shows it, VERDI (no telephone) too
    OpzioniRegistroDocumenti email{true, true, true, true};
    // LETTERA is filtered out here, so row 0 is the first of ROSSI and row 2 is the one of VERDI.
    const auto conEmail = Righe(RegistroDocumentiReport(inst.archivio, email));
    EXPECT_EQ(conEmail[0][1], "rossi@example.it");
    EXPECT_EQ(conEmail[2][1], "verdi@example.it");
}

TEST_F(RegistroDocumentiTest, WrittenInTempPathOpenedNotRegistered)
{
    // Registration is switched on to show that this report ignores it: DOCUMENTI must still hold
    // the five rows of the fixture.
    inst.archivio.opzioni().regDocumenti = true;
    ApriRegistrato apri;
    ApriDocumentoImpostato impostato(apri);
    const QString file = EseguiStampaRegistro(inst.archivio, {});
    EXPECT_EQ(file, QDir(inst.temp).filePath("REGISTRO DOCUMENTI.PDF"));
    EXPECT_EQ(apri.aperti, QStringList{file});
    EXPECT_EQ(documenti.recordCount(), 5);
    const QString testo = test::TestoPdf(file);
    EXPECT_TRUE(testo.contains("DA VERIFICARE"));
    // The default options leave out state 0, so its label must not appear anywhere in the PDF.
    EXPECT_FALSE(testo.contains("COMPLETATO"));
}

} // namespace
