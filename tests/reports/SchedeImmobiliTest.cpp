/*
 * Builds property worksheets from a few rows in a test installation and checks them in two forms:
 * as Documento objects, cell by cell, and as PDF files read back from disk. The fixture adds
 * taxpayers and properties through two helpers, then narrows the property table to one taxpayer
 * before the single-taxpayer report runs; the whole-archive report takes the archive itself and
 * needs no cursor. The clock, the document opener and, in the last test, the progress window are
 * replaced by test objects, so that the date, the files opened and a cancellation are under the
 * test's control.
 */
#include "core/Documenti.h"
#include "core/ProgressBar.h"
#include "platform/Orologio.h"
#include "platform/Table.h"
#include "reports/SchedeImmobili.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaDocumenti.h"
#include "support/StampaQString.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::report;

namespace {

// Page count of a PDF (pdfinfo).
int PaginePdf(const QString& file)
{
    // The count is taken from the "Pages:" line of the tool's output. Without that line the result
    // is -1, which no expected page count can equal.
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(test::UscitaDi("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

using ApriRegistrato = test::ApriRegistrato;

// The cells of a page holding a text.
std::vector<Cella> Celle(const Documento& doc, int pagina, const QString& testo)
{
    // Matching is exact and case-sensitive, on the text as doc.risolvi returns it. Pages count
    // from zero, and the cells come back as copies in the order they have on the page.
    std::vector<Cella> r;
    for (const Elemento& e : doc.pagine.at(pagina).elementi)
        if (const auto* c = std::get_if<Cella>(&e); c && doc.risolvi(c->testo) == testo)
            r.push_back(*c);
    return r;
}

// Members are built in the order of their declaration, so orologio and apri stand before the two
// objects that are constructed from them. The tables come after inst and are therefore destroyed
// before it.
class SchedeImmobiliTest : public ::testing::Test {
protected:
    // The fixed day is what the titles print as 26/12/2026. ROMA is the one municipality added
    // here, so a property in NAPOLI or MILANO has no code to show.
    SchedeImmobiliTest() : orologio(QDate(2026, 12, 26)), impostato(orologio), apriImpostato(apri)
    {
        db::Table intestazione;
        inst.archivio.apri(intestazione, Cartella::Sistema, "INTESTAZIONE");
        intestazione.append();
        intestazione["RAGIONESOCIALE"] = "STUDIO BIANCHI";
        intestazione.post();
        inst.archivio.apri(comuni, Cartella::Sistema, "COMUNI");
        comuni.append();
        comuni["COMUNE"] = "ROMA";
        comuni["CODICE"] = "H501";
        comuni.post();
        inst.archivio.apri(soggetti, Cartella::Dati, "SOGGETTI");
        inst.archivio.apri(immobili, Cartella::Dati, "IMMOBILI");
    }

    // The key is read straight after post(), while the last generated number still belongs to this
    // row. Tests pass it on as IDSOGGETTO.
    qint64 soggetto(const char* cognome, const char* nome)
    {
        soggetti.append();
        soggetti["COGNOME-RAGSOC"] = cognome;
        soggetti["NOME"] = nome;
        soggetti.post();
        return soggetti.lastAutoInc();
    }
    // ORDINE and MAPPALE come from one counter that runs on across taxpayers, so rows keep their
    // insertion order. The surface and the value per square metre are filled in for every
    // property; CALCOLO, the reverse of `area`, is the field that differs when the "=120x850" line
    // is wanted.
    void immobile(qint64 id, const char* comune, double imposta, bool area = false)
    {
        immobili.append();
        immobili["IDSOGGETTO"] = id;
        immobili["ORDINE"] = ++ordine;
        immobili["COMUNE"] = comune;
        immobili["FOGLIO"] = "10";
        immobili["MAPPALE"] = QString::number(ordine);
        immobili["UBICAZIONE"] = "VIA APPIA";
        immobili["CATEGORIA"] = "A/2";
        immobili["RENDITA"] = 1234.5;
        immobili["VALORE"] = 207396;
        immobili["IMPOSTA"] = imposta;
        immobili["CALCOLO"] = !area;
        immobili["SUPMQ"] = 120;
        immobili["VALOREMQ"] = 850;
        immobili.post();
    }
    // Equal lower and upper keys leave just this taxpayer's properties in view. The
    // single-taxpayer report works on these two cursors, so this comes after the rows are posted
    // and before the report is called.
    void suSoggetto(qint64 id)
    {
        soggetti.locate("IDUNICO", id);
        immobili.setRange({id}, {id});
        immobili.first();
    }

    test::InstallazioneProva inst;
    OrologioFisso orologio;
    OrologioImpostato impostato;
    ApriRegistrato apri;
    ApriDocumentoImpostato apriImpostato;
    db::Table comuni, soggetti, immobili;
    int ordine = 0;
};

TEST_F(SchedeImmobiliTest, OneTaxpayerRowsCodesAndTheAreaLine)
{
    // The blank after the surname must not survive: the page is expected to say "ROSSI MARIO" with
    // a single space.
    const qint64 id = soggetto("ROSSI ", "MARIO");
    immobile(id, "ROMA", 518.49);
    immobile(id, "NAPOLI", 0, true); // not among the municipalities; value by surface
    immobile(id, "ROMA", 10, false);
    suSoggetto(id);
    // The cursor is moved off the first row so that the bookmark check means something: a report
    // that merely went back to the first record would fail it.
    immobili.next();
    const qint64 corrente = immobili.bookmark();
    const Documento doc = BrogliaccioImmobili(soggetti, immobili, comuni, "STUDIO BIANCHI", orologio.oggi());
    EXPECT_EQ(immobili.bookmark(), corrente);
    ASSERT_EQ(doc.pagine.size(), 1u);
    const QStringList t = doc.testi(0);
    for (const char* atteso : {"BROGLIACCIO IMMOBILI (26/12/2026)", "ROSSI MARIO", "STUDIO BIANCHI", "Pagina 1 di 1", "Comune", "Imponibile", "IMU", "ROMA (H501)", "NAPOLI", "1.234,50", "207.396,00", "518,49",
                               "0,00", "VIA APPIA"})
        EXPECT_TRUE(t.contains(atteso)) << atteso;
    // a caption wider than its column is cut
    EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const QString& s) { return s.startsWith("Consis") && s.endsWith(" ..."); }));
    // the area line follows only the property valued by surface, one point smaller, in
    // the "Imponibile" column
    const auto area = Celle(doc, 0, "=120x850");
    // All three properties have a surface and a unit value, yet one cell is expected, because only
    // the NAPOLI row was added with CALCOLO false.
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].carattere.punti, 7);
    // The sum is the left margin of 15 plus the widths of the columns before this one: 15 + 60 +
    // 40 + 48 + 30 + 20 + 17 = 230.
    EXPECT_DOUBLE_EQ(area[0].stop.x, 15 + 60 + 10 * 4 + 48 + 10 * 3 + 20 + 17);
    const auto napoli = Celle(doc, 0, "NAPOLI");
    ASSERT_EQ(napoli.size(), 1u);
    // y grows down the page, so a greater value means the area line is printed below its property.
    EXPECT_GT(area[0].y, napoli[0].y);
    EXPECT_EQ(Celle(doc, 0, "ROMA (H501)").size(), 2u);
    EXPECT_EQ(Celle(doc, 0, "518,49")[0].carattere.punti, 8);
}

TEST_F(SchedeImmobiliTest, ManyPropertiesRunOverPagesAboveTheFrameBottom)
{
    const qint64 id = soggetto("ROSSI", "MARIO");
    for (int i = 0; i < 120; ++i)
        immobile(id, "ROMA", i);
    suSoggetto(id);
    const Documento doc = BrogliaccioImmobili(soggetti, immobili, comuni, "STUDIO BIANCHI", orologio.oggi());
    const int n = int(doc.pagine.size());
    // At least three pages are needed to have one in the middle, with a page break both before and
    // after it.
    ASSERT_GT(n, 2);
    // Rows are counted by their first column, the one at x = 15, so each property counts once
    // however many cells it prints.
    int righe = 0;
    for (int p = 0; p < n; ++p) {
        EXPECT_TRUE(doc.testi(p).contains(QStringLiteral("Pagina %1 di %2").arg(p + 1).arg(n))) << p;
        for (const Elemento& e : doc.pagine[size_t(p)].elementi)
            if (const auto* c = std::get_if<Cella>(&e); c && c->stop.x == 15 && c->testo == "ROMA (H501)") {
                ++righe;
                // The frame ends at 210 - 15 - 5 = 190 mm on the landscape sheet, and the captions
                // end at 15 + 15 = 30. The 0.01 absorbs floating-point error.
                EXPECT_LT(c->basso, 210 - 15 - 5 + 0.01) << p;
                EXPECT_GT(c->alto, 15 + 15 - 0.01) << p;
            }
    }
    // Neighbouring pages may neither lose nor repeat a row: the sum over the pages has to equal
    // the number added.
    EXPECT_EQ(righe, 120);
}

TEST_F(SchedeImmobiliTest, FileWithTheTaxpayersNameRegisteredAndReadBack)
{
    // With the register on, the file goes to the taxpayer's own folder and gets a record in
    // DOCUMENTI; the second option puts the name in brackets in the file name.
    inst.archivio.opzioni().regDocumenti = true;
    inst.archivio.opzioni().addNomeAStampe = true;
    const qint64 id = soggetto("ROSSI", "MARIO");
    immobile(id, "ROMA", 518.49, true);
    suSoggetto(id);
    const QString file = EseguiStampaBrogliaccioImmobili(inst.archivio, soggetti, immobili, comuni);
    EXPECT_EQ(file, QDir(CartellaDocumentiSoggetto(inst.archivio, id)).filePath("BROGLIACCIO IMMOBILI (ROSSI MARIO).PDF"));
    EXPECT_EQ(apri.aperti, QStringList{file});
    db::Table documenti;
    inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
    ASSERT_EQ(documenti.recordCount(), 1);
    EXPECT_EQ(documenti["TIPO"].asInteger(), DocumentoPdf);
    // The text is read from the written file, so this also covers the step from Documento to PDF,
    // with the area line included.
    const QString testo = test::TestoPdf(file);
    EXPECT_TRUE(testo.contains("=120x850"));
    EXPECT_TRUE(testo.contains("ROMA (H501)"));
    EXPECT_TRUE(testo.contains("Pagina 1 di 1"));
    EXPECT_EQ(PaginePdf(file), 1);
}

TEST_F(SchedeImmobiliTest, ArchiveShadingAndTotalsByMunicipality)
{
    const qint64 a = soggetto("ROSSI", "MARIO");
    immobile(a, "ROMA", 100);
    // The spelling differs from the row above in case only. Both have to find code H501 and end up
    // in one total.
    immobile(a, "Roma", 50.5);
    immobile(a, "", 7);
    soggetto("VERDI", "ANNA"); // no properties
    const qint64 c = soggetto("BIANCHI", "LUCA");
    immobile(c, "MILANO", 1);
    const auto doc = BrogliaccioImmobiliFull(inst.archivio, orologio.oggi());
    ASSERT_TRUE(doc);
    // One page holds the rows and one the totals. The taxpayer without properties adds no page.
    ASSERT_EQ(doc->pagine.size(), 2u);
    const QStringList t = doc->testi(0);
    EXPECT_TRUE(t.contains("BROGLIACCIO IMMOBILI - IMU DOVUTA (26/12/2026)"));
    EXPECT_TRUE(t.contains("Soggetto"));
    // every taxpayer's first property shaded, the second not, the third again
    const auto righe = Celle(*doc, 0, "ROSSI MARIO");
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].stop.grigio, 10);
    EXPECT_EQ(righe[1].stop.grigio, 0);
    EXPECT_EQ(righe[2].stop.grigio, 10);
    const auto bianchi = Celle(*doc, 0, "BIANCHI LUCA");
    ASSERT_EQ(bianchi.size(), 1u);
    // Shading starts again with each taxpayer. This is the fourth property added; one alternation
    // running through them all would give 10, 0, 10, 0 and leave it unshaded.
    EXPECT_EQ(bianchi[0].stop.grigio, 10);
    // the code has its own stop before the name
    const auto codici = Celle(*doc, 0, "H501");
    ASSERT_EQ(codici.size(), 2u); // ROMA and Roma
    EXPECT_DOUBLE_EQ(codici[0].stop.x, 15 + 45);
    // closing page: ROMA and Roma on one row under the first name, the empty name on its own
    const QStringList chiusura = doc->testi(1);
    EXPECT_TRUE(chiusura.contains("Codice"));
    // 100 + 50.5 gives 150.5, printed with two decimals and a comma.
    EXPECT_TRUE(chiusura.contains("150,50"));
    EXPECT_TRUE(chiusura.contains("7,00"));
    EXPECT_TRUE(chiusura.contains("1,00"));
    EXPECT_FALSE(chiusura.contains("Roma"));
    const auto totaleRoma = Celle(*doc, 1, "150,50");
    ASSERT_EQ(totaleRoma.size(), 1u);
    EXPECT_EQ(totaleRoma[0].stop.grigio, 10);
    // On this page the shade alternates over the rows of totals: 10 for ROMA, 0 for the empty
    // name, 10 for MILANO.
    EXPECT_EQ(Celle(*doc, 1, "7,00")[0].stop.grigio, 0);
    EXPECT_EQ(Celle(*doc, 1, "1,00")[0].stop.grigio, 10);
}

TEST_F(SchedeImmobiliTest, AnEmptyArchiveGivesAnEmptyPageAndAnEmptyClosingPage)
{
    const auto doc = BrogliaccioImmobiliFull(inst.archivio, orologio.oggi());
    // No taxpayers is not a failure: a document still comes back, with its page of rows and its
    // page of totals.
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pagine.size(), 2u);
    EXPECT_TRUE(doc->testi(1).contains("Pagina 2 di 2"));
}

// The progress window of the tests: counts the steps, answers "Annulla" once asked to.
struct ProgressoProva : InterfacciaProgressBar {
    void Mostra(const QString&) override { ++mostrato; }
    void Nascondi() override { ++nascosto; }
    void ImpostaLavoro(const QString&) override {}
    void MostraPasso(int passo, int) override { ultimo = passo; }
    // A negative annullaDopo never cancels. With 1, the answer turns true as soon as a step
    // numbered 1 or more has been shown. `ultimo` keeps its value between runs, so a new run
    // starts from the old step.
    bool Annullato() override { return annullaDopo >= 0 && ultimo >= annullaDopo; }
    int mostrato = 0, nascosto = 0, ultimo = 0, annullaDopo = -1;
};

TEST_F(SchedeImmobiliTest, ArchiveRunWrittenUnregisteredOrCancelledWithNothingWritten)
{
    inst.archivio.opzioni().regDocumenti = true;
    const qint64 a = soggetto("ROSSI", "MARIO");
    immobile(a, "ROMA", 100);
    soggetto("VERDI", "ANNA");
    ProgressoProva barra;
    // The pointer refers to a local object, so it has to be taken back before the test returns.
    // The checks in between are EXPECTs, which do not leave the function early.
    ImpostaProgressBar(&barra);
    barra.annullaDopo = 1;
    // A cancelled run returns an empty name, still hides the window once, and leaves no file in
    // the folder and nothing opened.
    EXPECT_TRUE(EseguiStampaBrogliaccioImmobiliFull(inst.archivio, a).isEmpty());
    EXPECT_EQ(barra.nascosto, 1);
    const QString cartella = CartellaDocumentiSoggetto(inst.archivio, a);
    EXPECT_TRUE(QDir(cartella).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(apri.aperti.isEmpty());

    barra.annullaDopo = -1;
    const QString file = EseguiStampaBrogliaccioImmobiliFull(inst.archivio, a);
    ImpostaProgressBar(nullptr);
    EXPECT_EQ(file, QDir(cartella).filePath("BROGLIACCIO IMMOBILI (IMU DOVUTA).PDF"));
    // The last step is 2 for two taxpayers, so the one without properties counts as a step too.
    EXPECT_EQ(barra.ultimo, 2);
    EXPECT_EQ(apri.aperti, QStringList{file});
    db::Table documenti;
    inst.archivio.apri(documenti, Cartella::Dati, "DOCUMENTI");
    // The register option is on, yet the whole-archive worksheet adds no record, unlike the
    // single-taxpayer one.
    EXPECT_EQ(documenti.recordCount(), 0);
    EXPECT_EQ(PaginePdf(file), 2);
}

} // namespace
