/*
 * Checks the printing layer that reports share: file name, folder, register entry and output
 * format on one side, the framed page on the other. The sample report is made of three callbacks:
 * one sets margins and font, one draws the frame on each new page, and one prints numbered body
 * rows. Some tests send it through EseguiStampa and look at the resulting file; another runs it in
 * memory and compares positions in millimetres. Body cells are named by row and column, as in
 * R3C2, so a single text shows that a given row was printed.
 */
#include "reports/Stampe.h"

#include "core/Documenti.h"
#include "platform/Table.h"
#include "support/ApriRegistrato.h"
#include "support/Installazione.h"
#include "support/LetturaDocumenti.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace vx;
using namespace vx::report;

namespace {

using ApriRegistrato = test::ApriRegistrato;

// Opens its own table on each call, so the count includes records written by a print that has just
// ended.
int RigheRegistro(const Archivio& a)
{
    db::Table t;
    a.apri(t, Cartella::Dati, "DOCUMENTI");
    return t.recordCount();
}

// A worksheet-like report: 15 mm margins, landscape, framed page, `righe` body rows.
Report ReportIncorniciato(int righe, std::vector<ColonnaCornice> colonne, QString ditta = "STUDIO ROSSI")
{
    Report r(Unita::Millimetri, Orientamento::Orizzontale);
    // The width is known only once the margins are set, which happens after this function has
    // returned. The two callbacks share the number through the pointer: the first stores it, the
    // second reads it. On the landscape sheet it is 297 - 15 - 15 = 267.
    auto area = std::make_shared<double>(0);
    r.BeforePrint = [area](Report& rp) {
        rp.SetMargins(15, 15, 15, 15);
        rp.SetFont("Arial", 9);
        *area = rp.PageWidth() - rp.LeftMargin() - rp.RightMargin();
    };
    PaginaIncorniciata p{"BROGLIACCIO IMMOBILI", "ROSSI MARIO", ditta, std::move(colonne)};
    // The page description is captured by value, because the local one is gone by the time the
    // report runs.
    r.OnNewPage = [p, area](Report& rp) { StampaPaginaIncorniciata(rp, p, *area); };
    r.OnPrint = [righe](Report& rp) {
        for (int i = 1; i <= righe; ++i) {
            // The page is changed while fewer than three lines are left, so that no row runs into
            // the band between the frame and the foot.
            if (rp.LinesLeft() < 3)
                rp.NewPage();
            // The tab stops in force are those of the framed page, so the body follows whatever
            // columns were passed in. Rows count from 1 and columns from 0.
            for (int c = 0; c < rp.TabCount(); ++c)
                rp.PrintTab(QString("R%1C%2").arg(i).arg(c));
            rp.NewLine();
        }
    };
    return r;
}

// The widths add up to 67 + 20 + 180 = 267, the full printable width, so the last rule falls on
// the edge of the frame. The second caption is far too long for 20 mm.
std::vector<ColonnaCornice> Colonne()
{
    return {{"Comune", 67, Giustifica::Sinistra},
            {"Descrizione della categoria catastale dell'immobile", 20, Giustifica::Centro},
            {"Valore", 180, Giustifica::Destra}};
}

} // namespace

TEST(Stampe, FileNamesFolderAndRegister)
{
    struct Caso {
        bool registro, addNome, conNome, registra;
        const char* cognome;
        const char* nome;
        const char* atteso; // file name
        bool inCartellaSoggetto, registrato;
    };
    // The rows cover a surname with a trailing blank, a company without a first name, the name
    // option off, a report that wants neither name nor record, and the register off. In the fourth
    // the file still goes to the taxpayer's folder; in the last it goes to the temporary one and
    // is not recorded.
    const Caso casi[] = {
        {true, true, true, true, "ROSSI ", "MARIO", "BROGLIACCIO IMMOBILI (ROSSI MARIO).PDF", true, true},
        {true, true, true, true, "ACME SRL", "", "BROGLIACCIO IMMOBILI (ACME SRL).PDF", true, true},
        {true, false, true, true, "ROSSI", "MARIO", "BROGLIACCIO IMMOBILI.PDF", true, true},
        {true, true, false, false, "ROSSI", "MARIO", "BROGLIACCIO IMMOBILI.PDF", true, false},
        {false, true, true, true, "ROSSI", "MARIO", "BROGLIACCIO IMMOBILI (ROSSI MARIO).PDF", false, false},
    };
    for (const Caso& c : casi) {
        // A new installation for each case starts with an empty register, so the count at the end
        // is 0 or 1 for that case alone.
        test::InstallazioneProva inst;
        inst.archivio.opzioni().regDocumenti = c.registro;
        inst.archivio.opzioni().addNomeAStampe = c.addNome;
        ApriRegistrato apri;
        ApriDocumentoImpostato impostato(apri);
        RichiestaStampa r;
        // The title starts with a backslash, which does not appear in the file name.
        r.titolo = "\\BROGLIACCIO IMMOBILI";
        r.conNomeSoggetto = c.conNome;
        r.registra = c.registra;
        r.idSoggetto = 7;
        r.nomeSoggetto = NomeSoggettoStampa(c.cognome, c.nome);
        Report rp = ReportIncorniciato(3, Colonne());
        const QString file = EseguiStampa(inst.archivio, rp, r);
        EXPECT_EQ(QFileInfo(file).fileName(), QString(c.atteso));
        EXPECT_TRUE(QFileInfo::exists(file));
        const QString cartella = c.inCartellaSoggetto ? CartellaDocumentiSoggetto(inst.archivio, 7) : inst.temp;
        // Both paths are made canonical first, so that links or different spellings of the same
        // folder do not matter.
        EXPECT_EQ(QDir(QFileInfo(file).path()).canonicalPath(), QDir(cartella).canonicalPath()) << c.atteso;
        EXPECT_EQ(apri.aperti, QStringList({file}));
        EXPECT_EQ(RigheRegistro(inst.archivio), c.registrato ? 1 : 0) << c.atteso;
    }
}

TEST(Stampe, AnOlderFileIsReplacedAndRtfIsWrittenToo)
{
    test::InstallazioneProva inst;
    ApriRegistrato apri;
    ApriDocumentoImpostato impostato(apri);
    RichiestaStampa r;
    r.titolo = "\\Elenco soggetti";
    r.cartellaSoggetto = false;
    Report a = ReportIncorniciato(3, Colonne());
    const QString primo = EseguiStampa(inst.archivio, a, r);
    Report b = ReportIncorniciato(100, Colonne());
    const QString secondo = EseguiStampa(inst.archivio, b, r);
    // The second print must reuse the name and replace the content: row 100 exists only in the
    // longer report.
    EXPECT_EQ(primo, secondo);
    EXPECT_EQ(QFileInfo(secondo).fileName(), "Elenco soggetti.PDF");
    EXPECT_TRUE(test::TestoPdf(secondo).contains("R100C0"));
    // The request is the same but for the format, which also decides the extension.
    r.formato = FormatoStampa::Rtf;
    Report c = ReportIncorniciato(3, Colonne());
    const QString rtf = EseguiStampa(inst.archivio, c, r);
    EXPECT_EQ(QFileInfo(rtf).fileName(), "Elenco soggetti.RTF");
    EXPECT_TRUE(test::TestoRtf(rtf).contains("R3C2"));
}

TEST(Stampe, FramedPage)
{
    Report r = ReportIncorniciato(200, Colonne());
    const Documento d = r.Esegui();
    ASSERT_GE(d.pagine.size(), 3u);
    const int n = int(d.pagine.size());
    // every page: head, foot with the firm and "Pagina N di M", captions, body
    for (int p = 0; p < n; ++p) {
        const QStringList t = d.testi(p);
        ASSERT_GE(t.size(), 4);
        EXPECT_EQ(t[0], "BROGLIACCIO IMMOBILI");
        EXPECT_EQ(t[1], "ROSSI MARIO");
        EXPECT_EQ(t[2], "STUDIO ROSSI");
        EXPECT_EQ(t[3], QString("Pagina %1 di %2").arg(p + 1).arg(n));
    }
    // foot line: at the footer line, grey, two points smaller, rule on the top edge
    const auto& elementi = d.pagine[2].elementi;
    const Cella& piede = std::get<Cella>(elementi[3]);
    EXPECT_EQ(piede.stop.giustifica, Giustifica::Destra);
    EXPECT_EQ(piede.stop.bordi, unsigned(BordoSopra));
    // The page number has the right half of the foot to itself: its stop starts at 15 + 133.5 =
    // 148.5.
    EXPECT_DOUBLE_EQ(piede.stop.x, 15 + 267.0 / 2);
    EXPECT_EQ(piede.carattere.punti, 7);
    EXPECT_EQ(piede.carattere.colore, QColor(128, 128, 128));
    // The sheet is 210 mm high, and 210 - 15 = 195.
    EXPECT_NEAR(piede.basso, 195, 1e-9); // on the bottom margin
    // captions centred between their rules at T+11, bold; the wide one cut
    QStringList didascalie;
    std::vector<const Testo*> testi;
    for (const Elemento& e : elementi)
        if (const auto* t = std::get_if<Testo>(&e))
            testi.push_back(t);
    ASSERT_EQ(testi.size(), 3u);
    EXPECT_EQ(testi[0]->testo, "Comune");
    // The first column runs from 15 to 82, so its centre is at 15 + 33.5 = 48.5.
    EXPECT_DOUBLE_EQ(testi[0]->x, 15 + 67.0 / 2);
    EXPECT_DOUBLE_EQ(testi[0]->y, 26);
    EXPECT_TRUE(testi[0]->carattere.grassetto);
    EXPECT_TRUE(testi[1]->testo.endsWith(" ...")) << testi[1]->testo.toStdString();
    EXPECT_EQ(testi[2]->testo, "Valore");
    // frame: the column rules, the right one on the frame's edge, and the caption band
    int verticali = 0;
    bool banda = false;
    for (const Elemento& e : elementi)
        if (const auto* l = std::get_if<Linea>(&e)) {
            // The frame goes from 15 + 5 = 20 down to 210 - 15 - 5 = 190. Exact comparison keeps
            // shorter rules out of the count.
            if (l->x1 == l->x2 && l->y1 == 20 && l->y2 == 190)
                ++verticali;
            // The caption band closes at y = 30 and spans the whole frame, from 15 to 15 + 267 =
            // 282.
            if (l->y1 == 30 && l->y2 == 30 && l->x1 == 15 && l->x2 == 282)
                banda = true;
        }
    EXPECT_EQ(verticali, 3 + 1); // the columns' and the frame's left side
    EXPECT_TRUE(banda);
    // the first body row at T+19 in the columns' stops; no body row below the frame
    const Cella* primo = nullptr;
    double ultimo = 0;
    for (const Elemento& e : elementi)
        if (const auto* c = std::get_if<Cella>(&e); c && QRegularExpression("^R\\d+C\\d+$").match(c->testo).hasMatch()) {
            // The pattern lets only body cells through, so the first match is the first row's
            // first column, and `ultimo` ends as the lowest edge of the body.
            if (!primo)
                primo = c;
            ultimo = std::max(ultimo, c->basso);
        }
    ASSERT_TRUE(primo);
    // 15 + 19 = 34, below the caption band.
    EXPECT_DOUBLE_EQ(primo->y, 34);
    EXPECT_DOUBLE_EQ(primo->stop.x, 15);
    // The frame uses bold and smaller type. The body must come out in the report's own 9 points,
    // not bold, so the font has to be put back.
    EXPECT_EQ(primo->carattere.punti, 9);
    EXPECT_FALSE(primo->carattere.grassetto);
    EXPECT_LE(ultimo, 190 + 1e-9);
}

TEST(Stampe, FootLineWithTheFirmAlsoOnAnEmptyPageAndNoBodyInTheFootBand)
{
    test::InstallazioneProva inst;
    ApriRegistrato apri;
    ApriDocumentoImpostato impostato(apri);
    RichiestaStampa r;
    r.titolo = "\\REGISTRO DOCUMENTI";
    r.cartellaSoggetto = false;
    // No rows at all: the single page still gets its frame, the firm's name and a page number.
    Report vuoto = ReportIncorniciato(0, Colonne(), "STUDIO BIANCHI");
    const QString file = EseguiStampa(inst.archivio, vuoto, r);
    const QString testo = test::TestoPdf(file);
    EXPECT_TRUE(testo.contains("STUDIO BIANCHI"));
    EXPECT_TRUE(testo.contains("Pagina 1 di 1"));

    Report lungo = ReportIncorniciato(150, Colonne());
    const QString file2 = EseguiStampa(inst.archivio, lungo, r);
    const auto parole = test::ParolePdf(file2);
    // 190 mm from the top, turned into points: 190 / 25.4 x 72 is about 538.6. The words'
    // coordinates are converted in the same way before they are compared.
    const double fondoCornice = (210 - 15 - 5) / 25.4 * 72;
    int pagine = 0;
    for (const auto& p : parole) {
        // The highest page number seen on a word serves as the page count.
        pagine = std::max(pagine, p.pagina);
        if (QRegularExpression("^R\\d+C\\d+$").match(p.testo).hasMatch()) {
            EXPECT_LT(p.y2 * 72 / 25.4, fondoCornice + 0.5) << p.testo.toStdString() << " page " << p.pagina;
        }
    }
    EXPECT_GE(pagine, 3);
}
