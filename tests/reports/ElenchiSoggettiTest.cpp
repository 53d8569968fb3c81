#include "core/Calcolo.h"
#include "core/Documenti.h"
#include "core/ProgressBar.h"
#include "platform/Table.h"
#include "reports/ElenchiSoggetti.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaDocumenti.h"
#include "support/RigheDocumento.h"
#include "support/StampaQString.h"
#include "tax/Riepilogo.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::report;

namespace {

using ApriRegistrato = test::ApriRegistrato;

// Rows of ruled cells (all four rules) of a document, in drawing order.
QList<QStringList> RigheRiquadrate(const Documento& doc)
{
    // Cells with fewer than four rules are left out, so texts such as rate rows and titles have to
    // be looked for with doc.testi instead.
    return test::RigheCelle(doc, [](const Cella& c) { return c.stop.bordi == BordoTutti; });
}

class ElenchiSoggettiTest : public ::testing::Test {
protected:
    ElenchiSoggettiTest() : impostato(apri)
    {
        // The taxpayer table stays open for the whole test, and the two summary tables are created
        // for each test and removed again in the destructor.
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        CreaTabelleRiepilogo(riepilogo, dettaglio);
    }
    ~ElenchiSoggettiTest() override { EliminaTabelleRiepilogo(riepilogo, dettaglio); }

    qint64 soggetto(const char* cognome, const char* nome, const char* cf, const std::function<void(db::Table&)>& altro = {})
    {
        // Adds a taxpayer as a natural person. The callback runs after the defaults and before the
        // post, so it can replace them, for example NATURA for a company.
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["NOME"] = nome;
        soggetti["CODFIS"] = cf;
        soggetti["NATURA"] = "PERSONA FISICA";
        if (altro)
            altro(soggetti);
        soggetti.post();
        // The identifier is the one the post just assigned.
        return soggetti.lastAutoInc();
    }

    // A municipality with one rate row (`altro` fills more of the row).
    void comuneConAliquota(const char* comune, const char* provincia, const char* descrizione, double aliquota,
                           const std::function<void(db::Table&)>& altro = {})
    {
        // The municipality is posted first because the rate row refers to it by the identifier
        // assigned at that post.
        db::Table comuni, aliquote;
        inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
        comuni.append();
        comuni["COMUNE"] = comune;
        comuni["PROVINCIA"] = provincia;
        comuni.post();
        inst.archivio.apri(aliquote, Cartella::Sistema, "ALIQUOTE");
        aliquote.append();
        aliquote["IDCOMUNE"] = comuni.lastAutoInc();
        aliquote["DESCRIZIONE"] = descrizione;
        aliquote["ALIQUOTA"] = aliquota;
        if (altro)
            altro(aliquote);
        aliquote.post();
    }

    // Properties of taxpayer 1, one in each municipality given, numbered in order.
    void immobili(std::initializer_list<std::pair<const char*, const char*>> comuni)
    {
        // The properties belong to the fixed taxpayer 1, and ORDINE counts up from 1 in the order
        // given. The same municipality may be listed more than once.
        db::Table immobili;
        inst.archivio.apri(immobili, Cartella::Dati, "IMMOBILI");
        int ordine = 0;
        for (const auto& [comune, provincia] : comuni) {
            immobili.append();
            immobili["IDSOGGETTO"] = 1;
            immobili["ORDINE"] = ++ordine;
            immobili["COMUNE"] = comune;
            immobili["PROVINCIA"] = provincia;
            immobili.post();
        }
    }

    // Members are built in this order and destroyed in reverse. impostato is built from apri and
    // so comes after it, and the tables go before the installation whose archive opened them.
    test::InstallazioneProva inst;
    ApriRegistrato apri;
    ApriDocumentoImpostato impostato;
    db::Table soggetti, riepilogo, dettaglio;
};

TEST_F(ElenchiSoggettiTest, TaxpayerListRowsForPersonsAndCompanies)
{
    soggetto("ROSSI", "MARIO", "RSSMRA80A01H501U", [](db::Table& t) {
        t["LDINAS"] = "ROMA";
        t["PDINAS"] = "RM";
        t["DDINAS"] = QDate(1980, 1, 1);
        t["LDIRES"] = "MILANO";
        t["PDIRES"] = "MI";
        t["IDIRES"] = "VIA PO";
        t["NCIVICODIRES"] = "3";
        t["CELLULARE"] = "333";
    });
    soggetto("ACME SRL", "", "01234567890", [](db::Table& t) {
        t["NATURA"] = "PERSONA GIURIDICA";
        t["LSEDELEG"] = "TORINO";
        t["ISEDELEG"] = "CORSO FRANCIA";
        t["NCIVICOSEDELEG"] = "10";
        t["TELEFONO"] = "011 1";
        t["CELLULARE"] = "347";
    });
    // The cursor is put on the second of two records, so a list that left it at the start or the
    // end would be noticed.
    soggetti.first();
    soggetti.next();
    const qint64 corrente = soggetti.bookmark();
    int scorrimenti = 0;
    // Counts scroll events while the list is made. It must read all the rows without the table's
    // listeners hearing of it, and leave the bookmark unchanged.
    const db::Connection c = soggetti.on(db::TableEvent::AfterScroll, [&](db::Table&) { ++scorrimenti; });
    const Documento doc = ElencoSoggetti(soggetti);
    EXPECT_EQ(soggetti.bookmark(), corrente);
    EXPECT_EQ(scorrimenti, 0);
    // For the company the birth columns are empty, the address is the registered office, and
    // TORINO has no parentheses because no province was entered. The blank after "ACME SRL" is the
    // separator before an empty first name. Two telephone numbers are joined with a dash.
    const QList<QStringList> attese{
        {"1", "ROSSI MARIO", "ROMA (RM)", "01/01/1980", "MILANO (MI)", "VIA PO 3", "RSSMRA80A01H501U", "333"},
        {"2", "ACME SRL ", "", "", "TORINO", "CORSO FRANCIA 10", "01234567890", "011 1 - 347"},
    };
    EXPECT_EQ(RigheRiquadrate(doc), attese);
    const QStringList t = doc.testi(0);
    for (const char* s : {"Elenco soggetti", "DENOMINAZIONE", "LUOGO DI NASCITA", "CODICE FISCALE", "TELEFONI"})
        EXPECT_TRUE(t.contains(s)) << s;
}

TEST_F(ElenchiSoggettiTest, MunicipalitiesInUseWithTheirRates)
{
    // A rate of 0.76 is shown with three decimals as "0,760%", and the deduction of 200 as an
    // amount in euro.
    comuneConAliquota("ROMA", "RM", "ABITAZIONE PRINCIPALE", 0.76, [](db::Table& a) {
        a["DETRAZIONI"] = 200;
        a["ALIQUOTA2020"] = 0;
    });
    // ROMA is given twice and must be listed once. The pair of empty names stands for a property
    // without a municipality.
    immobili({{"ROMA", "RM"}, {"", ""}, {"ZAGAROLO", "RM"}, {"ROMA", "RM"}});
    const Documento doc = ElencoComuni(inst.archivio);
    // the municipalities in name order, the empty name left out; ZAGAROLO has no rates
    const QList<QStringList> attese{
        {"ROMA (RM)", "Aliq. 2021", "Det. 2021", "Aliq. 2020", "Det. 2020"},
        {"ZAGAROLO (RM)", "Aliq. 2021", "Det. 2021", "Aliq. 2020", "Det. 2020"},
    };
    EXPECT_EQ(RigheRiquadrate(doc), attese);
    const QStringList t = doc.testi(0);
    EXPECT_TRUE(t.contains("0,760%"));
    EXPECT_TRUE(t.contains("\u20AC 200,00"));
    EXPECT_TRUE(t.contains("Elenco comuni"));
    // Two properties in ROMA do not repeat its rate row.
    EXPECT_EQ(t.count("ABITAZIONE PRINCIPALE"), 1);
}

TEST_F(ElenchiSoggettiTest, MunicipalityWithAnApostropheFindsItsOwnRatesOnly)
{
    comuneConAliquota("SANT'ANGELO", "PZ", "ALTRI FABBRICATI DI SANT'ANGELO", 1.06);
    // the second name is the first as a quoting query text would write it
    immobili({{"SANT'ANGELO", "PZ"}, {"SANT''ANGELO", "PZ"}});
    const Documento doc = ElencoComuni(inst.archivio);
    // The doubled apostrophe sorts first, since an apostrophe comes before the letter A. Both
    // names get a heading although only one has rates.
    const QList<QStringList> attese{
        {"SANT''ANGELO (PZ)", "Aliq. 2021", "Det. 2021", "Aliq. 2020", "Det. 2020"},
        {"SANT'ANGELO (PZ)", "Aliq. 2021", "Det. 2021", "Aliq. 2020", "Det. 2020"},
    };
    EXPECT_EQ(RigheRiquadrate(doc), attese);
    const QStringList t = doc.testi(0);
    // A count of one shows that the rate was not attached to both spellings.
    EXPECT_EQ(t.count("ALTRI FABBRICATI DI SANT'ANGELO"), 1);
    EXPECT_EQ(t.count("1,060%"), 1);
    // the rate row under the name it belongs to
    EXPECT_GT(t.indexOf("ALTRI FABBRICATI DI SANT'ANGELO"), t.indexOf("SANT'ANGELO (PZ)"));
}

// A computation that writes a summary row of the current taxpayer from a table of amounts.
struct CalcoloDaTabella : InterfacciaCalcolo {
    // References to the test's own tables: the computation reads whichever taxpayer is current in
    // soggetti and adds its rows to riepilogo.
    db::Table& soggetti;
    db::Table& riepilogo;
    QHash<QString, std::pair<double, double>> importi; // by surname: AP and BM-STATO of each instalment
    QList<QString> calcolati;
    CalcoloDaTabella(db::Table& s, db::Table& r) : soggetti(s), riepilogo(r) {}
    QString CalcolaIMU2021(bool acconto) override
    {
        // The taxpayer is not passed in, so the caller must have moved the table to the right
        // record before the call.
        const QString cognome = soggetti["COGNOME-RAGSOC"].asString();
        if (acconto)
            calcolati << cognome;
        // Only the call for the advance payment writes a row, and that row already holds both
        // instalments. A second row from the other call would double the totals.
        if (!acconto)
            return {};
        // A surname missing from the table gives two zeros, that is, nothing due.
        const auto [ap, bm] = importi.value(cognome);
        riepilogo.append();
        riepilogo["IDSOGGETTO"] = soggetti["IDUNICO"].asLargeInt();
        riepilogo["COMUNE"] = "ROMA";
        // Both instalments get the same amounts, so a taxpayer's total is twice the sum of the
        // pair: VERDI with 0 and 5 comes to 10.
        riepilogo["AP1"] = ap;
        riepilogo["AP2"] = ap;
        riepilogo["BM1-STATO"] = bm;
        riepilogo["BM2-STATO"] = bm;
        riepilogo.post();
        return "- non mostrato";
    }
};

TEST_F(ElenchiSoggettiTest, AmountsOfTaxpayersWithSomethingDueInBothOrders)
{
    soggetto("ROSSI", "MARIO", "RSSMRA80A01H501U");
    soggetto("VERDI", "ANNA", "");
    soggetto("BIANCHI", "LUCA", "BNCLCU70A01H501X");
    soggetto("NERI", "ADA", "BNCLCU70A01H501X"); // the same code
    soggetto("GIALLI", "EVA", "AAA");
    CalcoloDaTabella calcolo(soggetti, riepilogo);
    // The amounts cover ordinary sums, a State share alone, a credit and nothing at all.
    calcolo.importi = {{"ROSSI", {100, 0}}, {"VERDI", {0, 5}}, {"BIANCHI", {-50, 0}}, {"NERI", {10.5, 0}}, {"GIALLI", {0, 0}}};
    soggetti.first();
    soggetti.next();
    const auto importi = CalcolaImportiSoggetti(soggetti, riepilogo, calcolo);
    ASSERT_TRUE(importi);
    // The computation runs for all five taxpayers in table order, even though the cursor stood on
    // the second when it began.
    EXPECT_EQ(calcolo.calcolati, (QList<QString>{"ROSSI", "VERDI", "BIANCHI", "NERI", "GIALLI"}));
    // Afterwards the cursor is back on the second taxpayer.
    EXPECT_EQ(soggetti["COGNOME-RAGSOC"].asString(), "VERDI");
    ASSERT_EQ(importi->size(), 3u); // nothing due or only credits: not listed
    EXPECT_EQ((*importi)[1].nominativo, "VERDI ANNA");
    EXPECT_DOUBLE_EQ((*importi)[1].totale, 10); // goods for sale, State share only

    const auto righe = RigheRiquadrate(ElencoSoggettiImporti(*importi, false));
    // Without the fiscal code order the rows keep the order of computation, not the alphabet: NERI
    // follows VERDI. The columns are first instalment, second instalment and total, and the last
    // row adds them up: 100 + 5 + 10.50 = 115.50 for each instalment, 231 together.
    const QList<QStringList> perNome{
        {"1", "ROSSI MARIO", "\u20AC 100,00", "\u20AC 100,00", "\u20AC 200,00"},
        {"2", "VERDI ANNA", "\u20AC 5,00", "\u20AC 5,00", "\u20AC 10,00"},
        {"3", "NERI ADA", "\u20AC 10,50", "\u20AC 10,50", "\u20AC 21,00"},
        {"", "TOTALI", "\u20AC 115,50", "\u20AC 115,50", "\u20AC 231,00"},
    };
    EXPECT_EQ(righe, perNome);
    // by fiscal code: the empty code first
    const auto perCodice = RigheRiquadrate(ElencoSoggettiImporti(*importi, true));
    ASSERT_EQ(perCodice.size(), 4);
    // In this order the second column holds the fiscal code instead of the name, and the numbering
    // restarts from the sorted rows.
    EXPECT_EQ(perCodice[0].mid(0, 2), (QStringList{"1", ""}));
    EXPECT_EQ(perCodice[1].mid(0, 2), (QStringList{"2", "BNCLCU70A01H501X"}));
    EXPECT_EQ(perCodice[2].mid(0, 2), (QStringList{"3", "RSSMRA80A01H501U"}));
}

TEST_F(ElenchiSoggettiTest, FiscalCodeOrderIsByBytesWithTiesInComputationOrder)
{
    // Each entry is fiscal code, name, two instalments and their total. By bytes "B" comes before
    // "b", which a comparison ignoring case would treat as equal.
    const std::vector<ImportiSoggetto> importi{{"b", "PRIMO B", 1, 1, 2},  {"B", "MAIUSCOLO", 1, 1, 2},
                                               {"b", "SECONDO B", 1, 1, 2}, {"A", "A", 1, 1, 2}};
    QStringList nomi;
    for (const QStringList& r : RigheRiquadrate(ElencoSoggettiImporti(importi, true)))
        nomi << r.value(1);
    // The code column cannot tell the two "b" rows apart. TOTALI stands in the same column of the
    // closing row.
    EXPECT_EQ(nomi, (QStringList{"A", "B", "b", "b", "TOTALI"}));
    // the rows keep their amounts: the first "b" is PRIMO B (computed first)
    const Documento doc = ElencoSoggettiImporti(importi, false);
    EXPECT_EQ(RigheRiquadrate(doc)[0][1], "PRIMO B");
}

TEST_F(ElenchiSoggettiTest, ListsWrittenInTempPathAndAStoppedAmountsRunWritesNothing)
{
    soggetto("ROSSI", "MARIO", "RSSMRA80A01H501U");
    // The last argument chooses the list: false prints the taxpayers, true the municipalities.
    EXPECT_EQ(EseguiStampaElencoSoggetti(inst.archivio, soggetti, false), QDir(inst.temp).filePath("Elenco soggetti.PDF"));
    EXPECT_EQ(EseguiStampaElencoSoggetti(inst.archivio, soggetti, true), QDir(inst.temp).filePath("Elenco comuni.PDF"));
    EXPECT_TRUE(test::TestoPdf(QDir(inst.temp).filePath("Elenco soggetti.PDF")).contains("ROSSI MARIO"));

    CalcoloDaTabella calcolo(soggetti, riepilogo);
    calcolo.importi = {{"ROSSI", {100, 0}}};
    // The callback answers false at once, which stops the run. The result is then empty, not a
    // list of the amounts computed so far.
    EXPECT_FALSE(CalcolaImportiSoggetti(soggetti, riepilogo, calcolo, [](int, int) { return false; }));
    // The same computation without a stop writes the list, here ordered by fiscal code, hence the
    // column checked below.
    const QString file = EseguiStampaElencoSoggettiImporti(inst.archivio, soggetti, riepilogo, calcolo, true);
    EXPECT_EQ(file, QDir(inst.temp).filePath("Elenco soggetti (con importi).PDF"));
    const QString testo = test::TestoPdf(file);
    EXPECT_TRUE(testo.contains("Elenco soggetti con riepilogo dei versamenti (anno 2021)"));
    EXPECT_TRUE(testo.contains("CODICE FISCALE"));
    EXPECT_TRUE(testo.contains("RSSMRA80A01H501U"));
    // One opening for each of the three printed lists. The stopped run added none.
    EXPECT_EQ(apri.aperti.size(), 3);
}

// The progress window of the tests: answers "Annulla" once `annullaDopo` taxpayers are done.
struct ProgressoProva : InterfacciaProgressBar {
    void Mostra(const QString&) override { ++mostrato; }
    void Nascondi() override { ++nascosto; }
    void ImpostaLavoro(const QString&) override {}
    void MostraPasso(int passo, int) override { ultimo = passo; }
    // The answer depends on the last step shown. With ultimo at 0 and annullaDopo at 1 the run can
    // start, and it is cancelled once step 1 has been reported.
    bool Annullato() override { return ultimo >= annullaDopo; }
    int mostrato = 0, nascosto = 0, ultimo = 0, annullaDopo = 1;
};

TEST_F(ElenchiSoggettiTest, CancelledAmountsRunRegistersNothingAndLeavesTheEarlierFile)
{
    // With registration on, the empty DOCUMENTI table at the end shows that the cancelled run
    // recorded nothing.
    inst.archivio.opzioni().regDocumenti = true;
    soggetto("ROSSI", "MARIO", "RSSMRA80A01H501U");
    soggetto("VERDI", "ANNA", "VRDNNA80A41H501X");
    const QString file = QDir(inst.temp).filePath("Elenco soggetti (con importi).PDF");
    {
        // The inner scope closes the file, so its contents are on disk before the run starts.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier list");
    }
    // The listing taken beforehand includes hidden files, so a temporary file left by the
    // cancelled run would make the two lists differ.
    const QStringList prima = QDir(inst.temp).entryList(QDir::Files | QDir::Hidden);
    CalcoloDaTabella calcolo(soggetti, riepilogo);
    calcolo.importi = {{"ROSSI", {100, 0}}, {"VERDI", {50, 0}}};
    ProgressoProva barra;
    // The program keeps a pointer to this local object, so it must be reset to null before the
    // test ends. Otherwise later code would use a destroyed window.
    ImpostaProgressBar(&barra);
    const QString scritto = EseguiStampaElencoSoggettiImporti(inst.archivio, soggetti, riepilogo, calcolo, false);
    ImpostaProgressBar(nullptr);
    // An empty path tells the caller that no list was written.
    EXPECT_TRUE(scritto.isEmpty());
    EXPECT_EQ(barra.ultimo, 1) << "stopped after the first taxpayer";
    // The window is hidden once on the cancelled path too.
    EXPECT_EQ(barra.nascosto, 1);
    EXPECT_EQ(QDir(inst.temp).entryList(QDir::Files | QDir::Hidden), prima) << "no file begun";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier list");
    EXPECT_TRUE(apri.aperti.isEmpty());
    db::Table documenti;
    // DOCUMENTI is opened only after the run, to count what the run left stored.
    inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
    EXPECT_EQ(documenti.recordCount(), 0);
}

} // namespace
