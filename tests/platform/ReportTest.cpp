/*
 * Runs reports through Report and checks the Documento that Esegui returns, or the PDF and RTF
 * made from it. A test assigns callbacks, and Esegui calls them while the report keeps the drawing
 * state: font, pen, tab stops and current position. What they print becomes positioned elements on
 * pages. The total page count is known only at the end, so texts that contain it are resolved on
 * reading. Checks inside a callback see the live state, checks after Esegui the finished document.
 */
#include "platform/report/Report.h"
#include "platform/rtf/RtfDocumento.h"
#include "support/LetturaDocumenti.h"
#include "support/TempDir.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vx::report;

namespace {

// Returns the standard output alone. A program that cannot be started gives an empty text, so it
// shows up as a failed content check in the caller; the wait ends after 30 seconds at the latest.
QString Esegui(const QString& programma, const QStringList& argomenti)
{
    QProcess p;
    p.start(programma, argomenti);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Counts only cells, from 0, and skips free texts and other elements. The result refers into d,
// which must outlive it; too large an n throws.
const Cella& CellaN(const Documento& d, int pagina, int n)
{
    int i = 0;
    for (const Elemento& e : d.pagine.at(pagina).elementi)
        if (const auto* c = std::get_if<Cella>(&e))
            if (i++ == n)
                return *c;
    throw std::out_of_range("cella");
}

// The search runs on the resolved text, so the page total can be part of what is looked for.
const Testo& TestoCon(const Documento& d, int pagina, const QString& parte)
{
    for (const Elemento& e : d.pagine.at(pagina).elementi)
        if (const auto* t = std::get_if<Testo>(&e))
            if (d.risolvi(t->testo).contains(parte))
                return *t;
    throw std::out_of_range("testo");
}

} // namespace

TEST(Report, TabStopsFollowThePreviousAndPlaceTheirTexts)
{
    Report r(Unita::Centimetri, Orientamento::Orizzontale);
    r.OnPrint = [](Report& rp) {
        rp.SetFont("Arial", 9);
        // A stop is given by position, justification, width, margin, borders and grey. Without a
        // position it starts where the previous one ends: 1.4 + 2 = 3.4, then 3.4 + 3 = 6.4.
        rp.SetTab(1.4, Giustifica::Sinistra, 2, 5, BordoTutti, 10);
        rp.SetTab(std::nullopt, Giustifica::Destra, 3, 5);
        rp.SetTab(std::nullopt, Giustifica::Centro, 4, 0);
        rp.PrintTab("");
        rp.PrintTab("destra");
        rp.PrintTab("centro");
        rp.PrintTab("oltre l'ultimo"); // no stop left: nothing
        rp.NewLine();
        rp.PrintTab("di nuovo al primo");
    };
    const Documento d = r.Esegui();
    ASSERT_EQ(d.pagine.size(), 1u);
    EXPECT_EQ(d.testi(0), QStringList({"", "destra", "centro", "di nuovo al primo"}));
    const Cella& vuota = CellaN(d, 0, 0);
    EXPECT_EQ(vuota.stop.bordi, unsigned(BordoTutti)); // an empty text still draws its box
    EXPECT_EQ(vuota.stop.grigio, 10);
    const Cella& destra = CellaN(d, 0, 1);
    const Cella& centro = CellaN(d, 0, 2);
    EXPECT_DOUBLE_EQ(destra.stop.x, 3.4);
    EXPECT_DOUBLE_EQ(centro.stop.x, 6.4);
    // Margin 5 stands for 0.05 inch, or 0.127 cm, so the right-aligned text must end at 3.4 + 3 -
    // 0.127 = 6.273.
    const double margine = 0.05 * 2.54;
    const double wDestra = LarghezzaTestoPunti("destra", destra.carattere) / d.punti();
    EXPECT_NEAR(d.sinistraTesto(destra) + wDestra, 6.4 - margine, 1e-9);
    const double wCentro = LarghezzaTestoPunti("centro", centro.carattere) / d.punti();
    // The centred text has its middle at 6.4 + 4 / 2 = 8.4.
    EXPECT_NEAR(d.sinistraTesto(centro) + wCentro / 2, 8.4, 1e-9);
    EXPECT_NEAR(d.sinistraTesto(vuota), 1.4 + margine, 1e-9);
    // the second line is one line height lower, and boxes of successive lines touch
    const Cella& seconda = CellaN(d, 0, 3);
    EXPECT_NEAR(seconda.y - vuota.y, AltezzaRigaPunti(vuota.carattere) / d.punti(), 1e-9);
    EXPECT_NEAR(seconda.alto, vuota.basso, 1e-9);
}

TEST(Report, PushPopAndChangeOfStops)
{
    Report r(Unita::Millimetri, Orientamento::Verticale);
    r.SetMargins(15, 15, 15, 15);
    r.OnPrint = [](Report& rp) {
        rp.SetTab(std::nullopt, Giustifica::Sinistra, 50, 0);
        EXPECT_DOUBLE_EQ(rp.GetTab(0).x, 15); // the first stop without position: left margin
        // PushTabs saves the whole set, so clearing it and adding a stop at 100 leaves the saved
        // one at 15 untouched. After PopTabs the next PrintTab starts from the first restored
        // stop.
        rp.PushTabs();
        rp.ClearTabs();
        rp.SetTab(100, Giustifica::Sinistra, 10, 0);
        rp.PrintTab("a");
        rp.PopTabs();
        ASSERT_EQ(rp.TabCount(), 1);
        // GetTab hands out a reference, so the change takes effect for the cell printed next.
        rp.GetTab(0).bordi = BordoSotto;
        rp.PrintTab("b");
        rp.PushFont();
        rp.SetFont("Arial", 7);
        rp.SetBold(true);
        rp.PopFont();
        // Size 10 without bold is the font in force before PushFont, here the default because none
        // was set.
        EXPECT_EQ(rp.font().punti, 10);
        EXPECT_FALSE(rp.font().grassetto);
    };
    const Documento d = r.Esegui();
    EXPECT_DOUBLE_EQ(CellaN(d, 0, 0).stop.x, 100);
    EXPECT_DOUBLE_EQ(CellaN(d, 0, 1).stop.x, 15);
    EXPECT_EQ(CellaN(d, 0, 1).stop.bordi, unsigned(BordoSotto));
}

TEST(Report, EventsPagesAndTheTotalPagesText)
{
    Report r(Unita::Millimetri, Orientamento::Orizzontale);
    QStringList eventi;
    r.BeforePrint = [&](Report& rp) {
        eventi << "before";
        rp.SetMargins(15, 15, 15, 15);
    };
    r.OnNewPage = [&](Report& rp) {
        eventi << QString("new%1").arg(rp.CurrentPage());
        // PrintRight takes the x of the right edge: 297 - 15 = 282 on a landscape A4 page. The
        // total is printed as a marker text because it is not known yet.
        rp.PrintRight(rp.PageWidth() - 15,
                      "Pagina " + QString::number(rp.CurrentPage()) + " di " + Report::TotalPagesText());
    };
    r.OnPrint = [&](Report& rp) {
        eventi << "print";
        for (int i = 0; i < 6; ++i)
            rp.NewPage();
    };
    r.OnPrintFooter = [&](Report& rp) { eventi << QString("foot%1").arg(rp.CurrentPage()); };
    const Documento d = r.Esegui();
    ASSERT_EQ(d.pagine.size(), 7u);
    // The footer of a page runs before the next page's OnNewPage, and OnPrint starts after the
    // first page has been set up.
    EXPECT_EQ(eventi.mid(0, 6), QStringList({"before", "new1", "print", "foot1", "new2", "foot2"}));
    EXPECT_EQ(eventi.last(), "foot7");
    EXPECT_EQ(d.testi(2), QStringList({"Pagina 3 di 7"}));
    // right-aligned on its anchor once resolved
    const Testo& t = TestoCon(d, 2, "Pagina");
    // The left edge must be worked out from the final text: measuring the marker instead would
    // shift the line away from 282.
    EXPECT_NEAR(d.sinistraTesto(t) + LarghezzaTestoPunti("Pagina 3 di 7", t.carattere) / d.punti(), 282, 1e-9);
}

TEST(Report, LinesLeftCountsDownToTheBodyBottom)
{
    Report r(Unita::Centimetri, Orientamento::Orizzontale);
    r.OnPrint = [](Report& rp) {
        rp.SetFont("Arial", 8);
        const double lh = rp.LineHeight();
        const double discesa = rp.DaPunti(DiscesaPunti(rp.font()));
        rp.SetBodyBottom(19.5);
        rp.SetYPos(19.5 - discesa); // the last line that fits
        EXPECT_EQ(rp.LinesLeft(), 1);
        // With the limit at 19.5 less the descent, each full line height above it adds one line:
        // 2.5 heights leave room for 2 + 1 = 3. Three NewLine calls then move the base line half a
        // height past the limit, and the count is 0.
        rp.SetYPos(19.5 - discesa - 2.5 * lh);
        EXPECT_EQ(rp.LinesLeft(), 3);
        rp.NewLine();
        rp.NewLine();
        rp.NewLine();
        EXPECT_EQ(rp.LinesLeft(), 0);
        const double y = rp.YPos();
        rp.NewPage();
        EXPECT_LT(rp.YPos(), y);
        EXPECT_GT(rp.LinesLeft(), 20);
    };
    const Documento d = r.Esegui();
    EXPECT_EQ(d.pagine.size(), 2u);
}

TEST(Report, TextInABox)
{
    struct Caso {
        const char* testo;
        int allineamento;
        double x1, x2;
        bool riduci, taglia;
        const char* atteso; // nullptr: nothing printed
    };
    const Caso casi[] = {
        {"Rendita", 2, 10, 40, false, true, "Rendita"},
        {"Descrizione molto lunga della colonna", 2, 10, 40, false, true, nullptr},
        {"Rendita", 4, 10, 40, false, true, nullptr},
        {"Rendita", 1, 40, 40, false, true, nullptr},
        {"Rendita", 3, 10, 40, false, false, "Rendita"},
    };
    for (const Caso& c : casi) {
        Report r(Unita::Millimetri, Orientamento::Orizzontale);
        r.OnPrint = [&](Report& rp) {
            rp.SetFont("Arial", 10);
            StampaTestoInRiquadro(rp, c.testo, c.allineamento, c.x1, c.x2, 50, c.riduci, c.taglia);
        };
        const Documento d = r.Esegui();
        const QStringList testi = d.testi(0);
        if (c.atteso) {
            ASSERT_EQ(testi, QStringList({c.atteso})) << c.testo;
        } else if (c.allineamento == 2 && QString(c.testo).size() > 10) {
            ASSERT_EQ(testi.size(), 1);
            EXPECT_TRUE(testi[0].endsWith(" ...")) << testi[0].toStdString();
            EXPECT_TRUE(QString(c.testo).startsWith(testi[0].chopped(4)));
            const Testo& t = TestoCon(d, 0, " ...");
            EXPECT_EQ(t.allinea, Giustifica::Centro);
            EXPECT_DOUBLE_EQ(t.x, 25);
            EXPECT_DOUBLE_EQ(t.y, 50);
        } else {
            EXPECT_TRUE(testi.isEmpty()) << c.testo;
        }
    }
}

TEST(Report, TextInABoxShrinksTheFontUntilItFits)
{
    Report r(Unita::Millimetri, Orientamento::Orizzontale);
    double punti = 0;
    r.OnPrint = [&](Report& rp) {
        rp.SetFont("Arial", 12);
        rp.SetBold(true);
        // Shrinking changes the report's current font, and the smaller size stays in force after
        // the call, which is how punti can be read here. The text plus 0.8 of room must fit the 30
        // of the box, and bold must survive.
        StampaTestoInRiquadro(rp, "BROGLIACCIO IMMOBILI", 1, 0, 30, 20, true, false);
        punti = rp.font().punti;
        EXPECT_TRUE(rp.font().grassetto);
        EXPECT_LE(rp.TextWidth("BROGLIACCIO IMMOBILI") + 0.8, 30);
    };
    const Documento d = r.Esegui();
    EXPECT_LT(punti, 12);
    EXPECT_EQ(d.testi(0), QStringList({"BROGLIACCIO IMMOBILI"}));
}

TEST(Report, PdfCarriesTheTextsWhereTheyWereDrawnWithTheFontEmbedded)
{
    vx::test::TempDir dir;
    Report r(Unita::Centimetri, Orientamento::Orizzontale);
    r.OnNewPage = [](Report& rp) {
        rp.SetFont("Arial", 10);
        rp.PrintXY(2, 3, "Ufficio finanziario - Pagina " + QString::number(rp.CurrentPage()) + " di "
                             + Report::TotalPagesText());
    };
    r.OnPrint = [](Report& rp) {
        rp.SetFont("Arial", 9);
        rp.SetTab(1.4, Giustifica::Destra, 5, 5, BordoTutti, 10);
        rp.SetYPos(10);
        rp.PrintTab("€ 1.234,56");
        rp.NewPage();
    };
    const QString pdf = dir.file("prova.pdf");
    SalvaPdf(r.Esegui(), pdf);
    const QString testo = Esegui("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(testo.contains("Ufficio finanziario - Pagina 1 di 2")) << testo.toStdString();
    EXPECT_TRUE(testo.contains("Pagina 2 di 2"));
    EXPECT_TRUE(testo.contains("€ 1.234,56"));
    const QString font = Esegui("pdffonts", {pdf});
    EXPECT_TRUE(font.contains("LiberationSans")) << font.toStdString();
    // every font embedded (the "emb" column)
    QRegularExpression riga(R"re(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)re", QRegularExpression::MultilineOption);
    for (auto it = riga.globalMatch(font); it.hasNext();)
        EXPECT_EQ(it.next().captured(1), "yes") << font.toStdString();
    // the free text's left edge at 2 cm, its base line at 3 cm
    const QString bbox = Esegui("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    QRegularExpression parola(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">Ufficio</word>)re");
    const auto m = parola.match(bbox);
    ASSERT_TRUE(m.hasMatch()) << bbox.toStdString();
    // At 72 points an inch, 2 cm is 56.7 points and 3 cm is 85.0. The word's box must start above
    // the base line and reach down to it, as y grows downwards in this output.
    EXPECT_NEAR(m.captured(1).toDouble(), 2 / 2.54 * 72, 1.0);
    EXPECT_LT(m.captured(2).toDouble(), 3 / 2.54 * 72);
    EXPECT_GT(m.captured(4).toDouble(), 3 / 2.54 * 72 - 1);
    const QString info = Esegui("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains("841.89 x 595.276") || info.contains("842 x 595")) << info.toStdString();
}

TEST(Report, RtfLinesBecomeRowsParagraphsAndFrames)
{
    vx::test::TempDir dir;
    Report r(Unita::Centimetri, Orientamento::Orizzontale);
    r.OnPrint = [](Report& rp) {
        rp.SetFont("Arial", 9);
        rp.PrintXY(2, 2, "Stampato in data 01/06/2021");
        // Borders decide the RTF form: this bordered line becomes a table row, while the
        // unbordered line further down becomes a paragraph with tab stops. Texts placed by PrintXY
        // become frames.
        rp.SetTab(1.4, Giustifica::Sinistra, 5, 5, BordoTutti);
        rp.SetTab(std::nullopt, Giustifica::Destra, 3, 5, BordoTutti, 5);
        rp.SetYPos(4);
        rp.PrintTab("ABITAZIONE PRINCIPALE");
        rp.PrintTab("€ 1.234,56");
        rp.NewLine();
        rp.ClearTabs();
        rp.SetTab(1.4, Giustifica::Sinistra, 10, 5);
        rp.SetTab(std::nullopt, Giustifica::Destra, 5, 5);
        // Braces delimit groups in RTF, so these have to be escaped to come back as text.
        rp.PrintTab("Città {di} prova");
        rp.PrintTab("1ª rata");
        rp.NewPage();
        rp.PrintXY(2, 2, "Pagina " + QString::number(rp.CurrentPage()) + " di " + Report::TotalPagesText());
    };
    const Documento d = r.Esegui();
    const QByteArray rtf = TestoRtf(d);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_EQ(rtf.count("\\row"), 1); // the ruled line only
    EXPECT_TRUE(rtf.contains("\\landscape"));
    EXPECT_TRUE(rtf.contains("\\pagebb"));
    EXPECT_TRUE(rtf.contains("\\tqr\\tx"));
    // 2 / 2.54 * 1440 = 1133.86 twips, rounded to 1134.
    EXPECT_TRUE(rtf.contains("\\posx1134")); // frame at 2 cm from the page's left edge
    const QString file = dir.file("prova.rtf");
    SalvaRtf(d, file);
    const QString testo = vx::test::TestoRtf(file);
    for (const char* atteso : {"Stampato in data 01/06/2021", "ABITAZIONE PRINCIPALE", "€ 1.234,56",
                               "Città {di} prova", "1ª rata", "Pagina 2 di 2"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

namespace {

// The drawing objects of an RTF text, in order: the page each stands on (by the page
// breaks before it) and the values of its control words.
struct OggettoRtf {
    int pagina;
    QMap<QString, QList<int>> parole;
};

// Scans the bytes in order, counting page breaks and collecting each drawing group. A group is
// taken up to the next closing brace, so it must hold no nested group.
std::vector<OggettoRtf> OggettiDisegno(const QByteArray& rtf)
{
    std::vector<OggettoRtf> oggetti;
    int pagina = 1;
    // The number is optional: a bare control word such as dobxpage is stored with the value 0, so
    // its presence is tested with contains.
    const QRegularExpression parola(R"(\\([a-z]+)(-?\d+)?)");
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf.mid(i, 7) == "\\pagebb") {
            ++pagina;
        } else if (rtf.mid(i, 6) == "{\\*\\do") {
            const qsizetype fine = rtf.indexOf('}', i);
            OggettoRtf o{pagina, {}};
            const QString gruppo = QString::fromLatin1(rtf.mid(i + 3, fine - i - 3));
            for (auto it = parola.globalMatch(gruppo); it.hasNext();) {
                const auto m = it.next();
                // A word that occurs several times collects its values in order; the two points of
                // a line rely on this.
                o.parole[m.captured(1)] << m.captured(2).toInt();
            }
            oggetti.push_back(o);
            i = fine;
        }
    }
    return oggetti;
}

// Centimetres to twips, 1440 an inch, rounded to the nearest: 1 cm is 566.93 and becomes 567.
int Tw(double cm) { return int(std::lround(cm / 2.54 * 1440)); }

} // namespace

TEST(Report, RtfDrawsTheFreeLinesAndRectanglesOfEveryPage)
{
    Report r(Unita::Centimetri, Orientamento::Verticale);
    r.OnPrint = [](Report& rp) {
        rp.SetPen(QColor(128, 128, 128), 2);
        rp.Rectangle(1, 1.5, 20, 28);
        rp.SetPen(QColor(0, 0, 0), 1);
        rp.MoveTo(5, 3);
        rp.LineTo(2, 4); // leftwards and down
        rp.PrintXY(2, 5, "Prima pagina");
        rp.NewPage();
        rp.SetPen(QColor(255, 0, 0), 8);
        rp.MoveTo(2, 10);
        rp.LineTo(12, 10);
    };
    const QByteArray rtf = TestoRtf(r.Esegui());
    const std::vector<OggettoRtf> o = OggettiDisegno(rtf);
    ASSERT_EQ(o.size(), 3u) << rtf.toStdString();
    using L = QList<int>;
    const struct {
        int pagina;
        const char* forma;
        int x, y, larghezza, altezza;
        // Points are relative to the object's top-left corner. The line from (5, 3) to (2, 4) has
        // its corner at (2, 3), so it runs from (1701, 0) to (0, 567) and keeps its slope.
        L px, py;
        // Pen widths 2, 1 and 8 are expected here as 10, 10 and 40.
        int spessore;
        L colore;
    } attesi[] = {
        {1, "dprect", Tw(1), Tw(1.5), Tw(20) - Tw(1), Tw(28) - Tw(1.5), {}, {}, 10, {128, 128, 128}},
        {1, "dpline", Tw(2), Tw(3), Tw(5) - Tw(2), Tw(4) - Tw(3), {Tw(5) - Tw(2), 0}, {0, Tw(4) - Tw(3)}, 10, {0, 0, 0}},
        {2, "dpline", Tw(2), Tw(10), Tw(12) - Tw(2), 0, {0, Tw(12) - Tw(2)}, {0, 0}, 40, {255, 0, 0}},
    };
    for (size_t i = 0; i < o.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& a = attesi[i];
        const auto& p = o[i].parole;
        EXPECT_EQ(o[i].pagina, a.pagina);
        EXPECT_TRUE(p.contains(a.forma));
        EXPECT_TRUE(p.contains("dobxpage") && p.contains("dobypage")) << "placed on the page";
        EXPECT_EQ(p.value("dpx"), L{a.x});
        EXPECT_EQ(p.value("dpy"), L{a.y});
        EXPECT_EQ(p.value("dpxsize"), L{a.larghezza});
        EXPECT_EQ(p.value("dpysize"), L{a.altezza});
        // value gives an empty list for a missing word, which is what the rectangle's empty px and
        // py expect.
        EXPECT_EQ(p.value("dpptx"), a.px);
        EXPECT_EQ(p.value("dppty"), a.py);
        EXPECT_EQ(p.value("dplinew"), L{a.spessore});
        EXPECT_EQ(p.value("dplinecor") + p.value("dplinecog") + p.value("dplinecob"), a.colore);
        EXPECT_EQ(p.contains("dpfillpat"), a.forma == std::string_view("dprect")) << "rectangles unfilled";
    }
    // still one document whose text reads as before
    const vx::rtf::RtfDocumento letto(rtf);
    EXPECT_TRUE(letto.testo().contains("Prima pagina"));
    // The printed text has no braces of its own, so the two counts must match if the groups are
    // closed.
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
}
