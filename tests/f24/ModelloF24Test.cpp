// The F24 entry routines end to end: rows in the archive, the installed models, the
// produced PDF read back with poppler.
#include "f24/F24Semplificato.h"
#include "f24/ModelliPdf.h"
#include "f24/ModelloF24.h"

#include "core/Documenti.h"
#include "platform/Table.h"
#include "setup/ModelliF24.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/MessaggiScriptati.h"
#include "support/PdfPoppler.h"
#include "tax/Riepilogo.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::f24;
using namespace vx::test;

namespace {

using AperturaRegistrata = test::ApriRegistrato;

// Holds one installation with two municipalities and one taxpayer, and leaves the summary empty. A
// test adds its amounts with riga, then runs esegui or fills in its own arguments, so the computed
// lines of a slip come from the rows the test itself wrote.
class ModelloF24Test : public ::testing::Test {
protected:
    ModelloF24Test()
    {
        QString log;
        QTextStream s(&log);
        // The models have to be in the system folder before a slip can be filled in;
        // TextsSitInTheirBoxes reads its box positions from the same folder.
        setup::CreaModelliF24(inst.sistema, QStringLiteral(VX_SOURCE_DIR "/tools/data"), s);
        inst.archivio.opzioni().regDocumenti = true;
        db::Table comuni;
        inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
        for (auto [nome, codice] : {std::pair{"ROMA", "H501"}, std::pair{"MILANO", "F205"}}) {
            comuni.append();
            comuni["COMUNE"] = nome;
            comuni["CODICE"] = codice;
            comuni.post();
        }
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = "ROSSI";
        soggetti["NOME"] = "MARIO";
        soggetti["NATURA"] = "PERSONA FISICA";
        soggetti["CODFIS"] = "RSSMRA80A01H501U";
        soggetti["IBAN"] = "IT60X0542811101000000123456";
        soggetti.post();
        // The id exists only after post. locate then puts the cursor on the new row, because the
        // routines get the table and no id: the current record is the taxpayer they print.
        id = soggetti.lastAutoInc();
        soggetti.locate("IDUNICO", id);
        CreaTabelleRiepilogo(riepilogo, dettaglio);
    }
    // The body runs before the members are destroyed, so the summary tables are removed while inst
    // still exists.
    ~ModelloF24Test() override { EliminaTabelleRiepilogo(riepilogo, dettaglio); }

    // Adds one summary row, that is one municipality of the taxpayer. The digit in a field name
    // picks the instalment: AP1 belongs to the acconto, AP2 to the saldo, plain AP to the single
    // payment. Counts such as AP-IMMOBILI have no digit.
    void riga(const char* comune, std::initializer_list<std::pair<const char*, double>> valori)
    {
        riepilogo.append();
        riepilogo["IDSOGGETTO"] = id;
        riepilogo["COMUNE"] = comune;
        for (const auto& [k, v] : valori)
            riepilogo[k] = v;
        riepilogo.post();
    }
    QString esegui(int tipo, bool silent)
    {
        ArgomentiModelloF24 a;
        a.nTipo = tipo;
        a.lSilent = silent;
        a.riepilogo = &riepilogo;
        return EseguiModelloF24(inst.archivio, soggetti, a);
    }

    // Order matters here: apri is built from apertura, which must come first, and inst is
    // destroyed last, after the tables opened through its archive.
    InstallazioneProva inst;
    ConMessaggiScriptati box;
    AperturaRegistrata apertura;
    ApriDocumentoImpostato apri{apertura};
    db::Table soggetti, riepilogo, dettaglio;
    qint64 id = 0;
};

// Calling contains on the resulting list compares whole words, so "200" does not match "1200".
// Text printed one character per cell arrives as single letters and cannot be found this way; for
// that the tests search TestoPdf with the blanks removed.
QStringList Testi(const QVector<ParolaPdf>& parole)
{
    QStringList t;
    for (const auto& p : parole)
        t << p.testo;
    return t;
}

} // namespace

TEST_F(ModelloF24Test, FourLinesGiveOneSlipOfThreePagesOpenedAndRegistered)
{
    // Six values but four lines: DETABPRINC1 and AP-IMMOBILI only complete the AP1 line. Four
    // lines still fit on one slip, hence three pages. The total is 200.50 + 300 + 150 + 12 =
    // 662.50, whose euros are the "662" looked for below.
    riga("ROMA", {{"AP1", 200.5}, {"DETABPRINC1", 100}, {"AL1-COMUNE", 300}, {"AL1-STATO", 150}, {"AP-IMMOBILI", 1}});
    riga("MILANO", {{"FR1", 12}});
    const QString file = esegui(F24Acconto, false);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.endsWith("F24 - ACCONTO 2021.PDF")) << file.toStdString();
    EXPECT_EQ(apertura.aperti, QStringList{file});
    EXPECT_EQ(PaginePdf(file), 3);
    QString esito;
    EXPECT_TRUE(QpdfCheck(file, &esito)) << esito.toStdString();
    EXPECT_EQ(InfoPdf(file, "Title"), "Modello F24");
    EXPECT_EQ(InfoPdf(file, "Author"), "Corvane Srl");
    EXPECT_EQ(InfoPdf(file, "Producer"), "Corvane Srl (www.corvane.it)");

    const QVector<ParolaPdf> parole = ParolePdf(file);
    const QStringList p1 = Testi(ParolePagina(parole, 1));
    for (const char* t : {"SCADENZA", "GIUGNO", "ROSSI", "MARIO", "3912", "3913", "3918", "3919", "0101", "200", "662"})
        EXPECT_TRUE(p1.contains(t)) << t;
    // per-character cells: one word each
    const QString testo = TestoPdf(file).remove(' ');
    // Form feeds separate the pages, so section 0 is the first page and section 1 the second.
    EXPECT_TRUE(testo.section('\f', 0, 0).contains("F205"));
    EXPECT_TRUE(testo.section('\f', 0, 0).contains("RSSMRA80A01H501U"));
    // the IBAN only on the first copy
    EXPECT_TRUE(testo.section('\f', 0, 0).contains("60X0542811101000000123456"));
    EXPECT_FALSE(testo.section('\f', 1, 1).contains("60X0542811101000000123456"));
    EXPECT_TRUE(testo.section('\f', 1, 1).contains("RSSMRA80A01H501U"));
    const QStringList p2 = Testi(ParolePagina(parole, 2));
    EXPECT_TRUE(p2.contains("ROSSI"));
    EXPECT_FALSE(p2.contains("SCADENZA"));

    db::Table documenti;
    inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
    ASSERT_EQ(documenti.recordCount(), 1);
    EXPECT_EQ(documenti["PATH"].asString(), file);
    EXPECT_EQ(documenti["IDSOGGETTO"].asLargeInt(), id);
    // no slip left in TempPath
    EXPECT_TRUE(QDir(inst.temp).entryList({"F24_*"}).isEmpty());
}

TEST_F(ModelloF24Test, TextsSitInTheirBoxes)
{
    riga("ROMA", {{"AL2-COMUNE", 1234.56}, {"AL-IMMOBILI", 3}});
    const QString file = esegui(F24Saldo, true);
    // A silent run writes to the temporary folder under the taxpayer's id, not under the title
    // used in the test above.
    ASSERT_EQ(file, QDir(inst.temp).filePath(QStringLiteral("F24 %1.PDF").arg(id)));
    QString esito;
    EXPECT_TRUE(QpdfCheck(file, &esito)) << esito.toStdString();
    ModelloPdf modello(QDir(inst.sistema).filePath(CartellaModelloF24));
    const QVector<ParolaPdf> parole = ParolePagina(ParolePdf(file), 1);
    // True when a word equal to testo has its centre in the box of campo, with 0.5 of slack left
    // and right and less than 3 from the row. Equal words lying elsewhere are skipped, since 1234
    // is printed both in DEBITO1 and in TOTALEDEBITO. A field name without a box is a failure of
    // its own.
    auto dentro = [&](const QString& campo, const QString& testo) {
        for (const Posizione& r : modello.righe()) {
            if (r.nomeCampo != campo)
                continue;
            for (const ParolaPdf& p : parole) {
                if (p.testo != testo)
                    continue;
                const double x = (p.x1 + p.x2) / 2, y = (p.y1 + p.y2) / 2;
                if (x >= r.colonna - 0.5 && x <= r.colonna + r.dim + 0.5 && std::abs(y - r.riga) < 3)
                    return true;
            }
            return false;
        }
        ADD_FAILURE() << "no box " << campo.toStdString();
        return false;
    };
    EXPECT_TRUE(dentro("CODICETRIBUTO1", "3918"));
    EXPECT_TRUE(dentro("NUMIMMOBILI1", "3"));
    EXPECT_TRUE(dentro("ANNO1", "2021"));
    EXPECT_TRUE(dentro("DEBITO1", "1234"));
    EXPECT_TRUE(dentro("SALDO1", "X"));
    EXPECT_TRUE(dentro("COGNOME", "ROSSI"));
    EXPECT_TRUE(dentro("TOTALEDEBITO", "1234"));
}

TEST_F(ModelloF24Test, FiveLinesGiveSixPagesAndNothingToPayNoFile)
{
    // Five amounts exceed the four lines of a slip, so a second slip follows: 2 x 3 pages = 6. No
    // field has an instalment digit, which is why the acconto runs further down find nothing to
    // pay.
    riga("ROMA", {{"AP", 10}, {"FR", 20}, {"AF-COMUNE", 30}, {"AF-STATO", 40}, {"TA-COMUNE", 50}});
    const QString file = esegui(F24Unico, true);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(PaginePdf(file), 6);
    EXPECT_TRUE(QpdfCheck(file));
    EXPECT_TRUE(apertura.aperti.isEmpty());

    // the acconto has nothing: the box, no file
    EXPECT_TRUE(esegui(F24Acconto, false).isEmpty());
    EXPECT_EQ(box.ultimo().testo, "Nessun importo da versare.");
    box.azzera();
    EXPECT_TRUE(esegui(F24Acconto, true).isEmpty());
    EXPECT_TRUE(box.messaggi().isEmpty());
}

TEST_F(ModelloF24Test, ProducerNamesTheSiteOfTheSettings)
{
    EXPECT_EQ(ProduttorePdf(inst.archivio), "Corvane Srl (www.corvane.it)");
    // The producer text is put together at each call, so a changed setting shows at once, here and
    // in the next PDF.
    inst.archivio.opzioni().sitoProduttore = "www.studio.example";
    EXPECT_EQ(ProduttorePdf(inst.archivio), "Corvane Srl (www.studio.example)");
    riga("ROMA", {{"AP", 10}});
    const QString file = esegui(F24Unico, true);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(InfoPdf(file, "Producer"), "Corvane Srl (www.studio.example)");
    QString esito;
    EXPECT_TRUE(QpdfCheck(file, &esito)) << esito.toStdString();
}

// The flag in the arguments reports the omitted State share in all four runs, the message only in
// the two that are not silent.
TEST_F(ModelloF24Test, StateShareOfGoodsForSaleLeftOutIsToldUnlessSilent)
{
    riga("ROMA", {{"BM1-COMUNE", 10}, {"BM1-STATO", 5}});
    for (const bool semplificato : {false, true}) {
        for (const bool silent : {true, false}) {
            SCOPED_TRACE(testing::Message() << "simplified " << semplificato << " silent " << silent);
            // Box and flag start afresh in each round; otherwise a result of the round before
            // could satisfy the checks.
            box.azzera();
            bool beniMerce = false;
            QString file;
            if (semplificato) {
                ArgomentiModelloF24Semplificato a;
                a.lSilent = silent;
                a.riepilogo = &riepilogo;
                a.quotaStataleBeniMerce = &beniMerce;
                file = EseguiModelloF24Semplificato(inst.archivio, soggetti, a);
            } else {
                ArgomentiModelloF24 a;
                a.lSilent = silent;
                a.riepilogo = &riepilogo;
                a.quotaStataleBeniMerce = &beniMerce;
                file = EseguiModelloF24(inst.archivio, soggetti, a);
            }
            // the municipal share is printed, the caller learns of the State share
            EXPECT_TRUE(Testi(ParolePdf(file)).contains("3939"));
            EXPECT_TRUE(beniMerce);
            EXPECT_EQ(box.testi().count(TestoQuotaStataleBeniMerce()), silent ? 0 : 1);
        }
    }
}

TEST_F(ModelloF24Test, SimplifiedSlipOfMoreThanTenRowsWarnsAndKeepsTen)
{
    riga("ROMA", {{"AL1-COMUNE", 100}, {"AL1-STATO", 50}});
    std::vector<RigaF24> ricordate;
    // Codes run from 1001 to 1009. With the two computed rows that makes eleven, one more than the
    // slip takes.
    for (int i = 0; i < 9; ++i)
        ricordate.push_back(RigaF24{"ER", QString::number(1001 + i), "", false, false, true, false, 0, "", "2021", 0, 1, 0});
    ArgomentiModelloF24Semplificato a;
    a.riepilogo = &riepilogo;
    // Stores the current ricordate, then prepares the rows with a new run. The list is captured by
    // reference, so the pop_back further down counts at the next call.
    auto prepara = [&] {
        ScriviTributiF24(inst.archivio, id, F24Acconto, ricordate);
        box.azzera();
        CorsaModelloF24Semplificato corsa{inst.archivio, soggetti, a, nullptr, {}, {}, false};
        EXPECT_TRUE(corsa.PreparaRighe());
        return corsa.modello;
    };

    // two computed rows and nine remembered ones
    RigheModelloSemplificato m = prepara();
    ASSERT_EQ(box.messaggi().size(), 1);
    EXPECT_EQ(box.ultimo().testo, QString::fromUtf8("Attenzione alcuni tributi non sono stati inseriti nel modello (numero "
                                                    "di righe maggiore di dieci). Si consiglia di utilizzare il modello "
                                                    "F24 standard."));
    ASSERT_EQ(m.righe.size(), 10u);
    EXPECT_EQ(m.nTributiIMU, 2);
    EXPECT_EQ(m.righe[0].codTrib, "3918");
    // Computed rows come first, so index 9 is the eighth remembered row, 1001 + 7 = 1008; 1009 is
    // the one dropped.
    EXPECT_EQ(m.righe[9].codTrib, "1008");

    // ten rows in all: no warning
    ricordate.pop_back();
    m = prepara();
    EXPECT_TRUE(box.messaggi().isEmpty());
    EXPECT_EQ(m.righe[9].codTrib, "1008");
}

TEST_F(ModelloF24Test, SimplifiedSlipWithRememberedRows)
{
    riga("ROMA", {{"AL1-COMUNE", 1234.56}, {"AL-IMMOBILI", 2}});
    // The last two values are debit and credit, here 50 to pay. 1234.56 + 50 = 1284.56 gives the
    // 1.284 expected below; this slip prints the thousands separator that the standard one lacks.
    ScriviTributiF24(inst.archivio, id, F24Acconto, {RigaF24{"ER", "1001", "", false, false, true, false, 0, "", "2021", 0, 50, 0}});
    ArgomentiModelloF24Semplificato a;
    a.nTipo = F24Acconto;
    a.lSilent = true;
    a.riepilogo = &riepilogo;
    const QString file = EseguiModelloF24Semplificato(inst.archivio, soggetti, a);
    ASSERT_EQ(file, QDir(inst.temp).filePath(QStringLiteral("F24_SEMPLIFICATO_ACC%1.PDF").arg(id)));
    EXPECT_EQ(PaginePdf(file), 1);
    EXPECT_TRUE(QpdfCheck(file));
    const QStringList t = Testi(ParolePdf(file));
    for (const char* x : {"1.234", "1001", "3918", "ROSSI", "1.284", "SCADENZA"})
        EXPECT_TRUE(t.contains(x)) << x;
    const QString tutto = TestoPdf(file).remove(' ');
    EXPECT_TRUE(tutto.contains("H501")) << tutto.toStdString();
    EXPECT_EQ(t.count("ROSSI"), 2); // the slip twice
    // the remembered row is stored again, the computed one not
    const std::vector<RigaF24> ricordate = LeggiTributiF24(inst.archivio, id, F24Acconto);
    ASSERT_EQ(ricordate.size(), 1u);
    EXPECT_EQ(ricordate[0].codTrib, "1001");

    // not for the saldo
    riga("MILANO", {{"AL2-COMUNE", 10}});
    a.nTipo = F24Saldo;
    const QString saldo = EseguiModelloF24Semplificato(inst.archivio, soggetti, a);
    // Remembered rows are kept by taxpayer and by type, so those of the acconto do not reach the
    // saldo.
    EXPECT_FALSE(Testi(ParolePdf(saldo)).contains("1001"));

    // a credit above the debits: refused, nothing written
    ScriviTributiF24(inst.archivio, id, F24Saldo, {RigaF24{"ER", "1001", "", false, false, false, true, 0, "", "2021", 0, 0, 500}});
    box.azzera();
    // The only debit is the 10 of MILANO, against a credit of 500. This refusal is shown although
    // lSilent is still true, unlike the message about nothing to pay.
    EXPECT_TRUE(EseguiModelloF24Semplificato(inst.archivio, soggetti, a).isEmpty());
    EXPECT_EQ(box.ultimo().testo, QString::fromUtf8(TestoSaldoNegativoF24) + ".");
}
