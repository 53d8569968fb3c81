/*
 * Turns the drawing calls made by report handlers into a list of page elements, and measures text
 * so that those elements can be placed. Esegui drives the run: it opens the first page, calls the
 * handlers, closes the last page and hands the document over. Drawing calls read and move a shared
 * state of position, font, pen and current tab stop, then append to the last page. Measures come
 * in points from a cache of font metrics and are converted to report units through
 * Documento::punti. Texts keep their page-total placeholder and their alignment until they are
 * read back, because only then is the number of pages final.
 */
#include "platform/report/Report.h"
#include "platform/report/Font.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

#include <cmath>

namespace vx::report {

QString SegnapostoTotalePagine()
{
    // The character 1 at both ends is what risolvi looks for before it tries a replacement, so the
    // two must change together.
    return QStringLiteral("\x01TOTALEPAGINE\x01");
}

double Documento::punti() const
{
    // A centimetre gives about 28.35 points, a millimetre about 2.835.
    return unita == Unita::Centimetri ? 72.0 / 2.54 : 72.0 / 25.4;
}

QString Documento::risolvi(const QString& testo) const
{
    if (!testo.contains(QChar(1)))
        return testo;
    QString r = testo;
    return r.replace(SegnapostoTotalePagine(), QString::number(pagine.size()));
}

double Documento::sinistraTesto(const Testo& t) const
{
    if (t.allinea == Giustifica::Sinistra)
        return t.x;
    // The width is that of the resolved text, so a right-aligned page total ends exactly at x
    // whether it has one digit or three.
    const double w = LarghezzaTestoPunti(risolvi(t.testo), t.carattere) / punti();
    return t.allinea == Giustifica::Centro ? t.x - w / 2 : t.x - w;
}

double Documento::sinistraTesto(const Cella& c) const
{
    // From hundredths of an inch to units: a margin of 10 is 7.2 points, or 0.254 cm. Centred text
    // ignores it.
    const double margine = c.stop.margine / 100.0 * 72.0 / punti();
    const double w = LarghezzaTestoPunti(risolvi(c.testo), c.carattere) / punti();
    switch (c.stop.giustifica) {
    case Giustifica::Sinistra:
        return c.stop.x + margine;
    case Giustifica::Centro:
        return c.stop.x + (c.stop.larghezza - w) / 2;
    case Giustifica::Destra:
        break;
    }
    return c.stop.x + c.stop.larghezza - margine - w;
}

QStringList Documento::testi(int pagina) const
{
    QStringList r;
    // Lines and rectangles carry no text and are passed over; a page number out of range makes
    // at() throw.
    for (const Elemento& e : pagine.at(pagina).elementi) {
        if (const auto* t = std::get_if<Testo>(&e))
            r << risolvi(t->testo);
        else if (const auto* c = std::get_if<Cella>(&e))
            r << risolvi(c->testo);
    }
    return r;
}

// ---- font measures ----

namespace {

struct Misure {
    QFontMetricsF metriche;
    QHash<char16_t, double> avanzamenti; // per 1000 units of the em
    double ascesa, discesa, riga;        // per point
};

// The key is name, bold and italic, such as "Arial|bi". Size is left out because the stored
// measures scale with it. Entries are held by pointer, so a returned reference stays valid when
// the hash grows.
Misure& misure(const Carattere& c)
{
    static QHash<QString, Misure*> cache;
    const QString chiave = c.nome + (c.grassetto ? QLatin1String("|b") : QLatin1String("|"))
        + (c.corsivo ? QLatin1String("i") : QLatin1String(""));
    auto it = cache.find(chiave);
    if (it != cache.end())
        return **it;
    QFont f = FontDiStampa(c);
    // At 1000 pixels to the em an advance reads as thousandths of the font size: 556 means 5.56
    // points at size 10.
    f.setPixelSize(1000);
    QFontMetricsF fm(f);
    auto* m = new Misure{fm, {}, fm.ascent() / 1000.0, fm.descent() / 1000.0,
                         (fm.ascent() + fm.descent() + fm.leading()) / 1000.0};
    cache.insert(chiave, m);
    return *m;
}

} // namespace

double LarghezzaTestoPunti(const QString& testo, const Carattere& carattere)
{
    Misure& m = misure(carattere);
    double somma = 0;
    // Advances are added one UTF-16 unit at a time, so kerning between neighbours does not count.
    // Each advance is measured once per font and then taken from the hash.
    for (QChar ch : testo) {
        auto it = m.avanzamenti.constFind(ch.unicode());
        if (it == m.avanzamenti.constEnd())
            it = m.avanzamenti.insert(ch.unicode(), m.metriche.horizontalAdvance(ch));
        somma += *it;
    }
    return somma / 1000.0 * carattere.punti;
}

double AltezzaRigaPunti(const Carattere& carattere)
{
    return misure(carattere).riga * carattere.punti;
}

double AscesaPunti(const Carattere& carattere)
{
    return misure(carattere).ascesa * carattere.punti;
}

double DiscesaPunti(const Carattere& carattere)
{
    return misure(carattere).discesa * carattere.punti;
}

// ---- the engine ----

Report::Report(Unita unita, Orientamento orientamento)
{
    m_doc.unita = unita;
    m_doc.orientamento = orientamento;
    // The sides of an A4 sheet, in the chosen unit.
    const double corto = unita == Unita::Centimetri ? 21.0 : 210.0;
    const double lungo = unita == Unita::Centimetri ? 29.7 : 297.0;
    m_doc.larghezzaPagina = orientamento == Orientamento::Orizzontale ? lungo : corto;
    m_doc.altezzaPagina = orientamento == Orientamento::Orizzontale ? corto : lungo;
}

void Report::SetMargins(double sinistro, double sopra, double destro, double sotto)
{
    m_doc.margineSinistro = sinistro;
    m_doc.margineSopra = sopra;
    m_doc.margineDestro = destro;
    m_doc.margineSotto = sotto;
}

Documento Report::Esegui()
{
    m_doc.pagine.clear();
    m_inEsecuzione = true;
    // The destructor clears the flag even when a handler throws.
    struct Fine {
        bool& b;
        ~Fine() { b = false; }
    } fine{m_inEsecuzione};
    if (BeforePrint)
        BeforePrint(*this);
    iniziaPagina();
    if (OnPrint)
        OnPrint(*this);
    chiudiPagina();
    // The pages move out to the caller, while unit, sheet size and margins are plain values and
    // stay in the report.
    return std::move(m_doc);
}

void Report::iniziaPagina()
{
    // The page must exist before the handler runs, since drawing goes to the last page and
    // CurrentPage counts it.
    m_doc.pagine.emplace_back();
    Home();
    m_tab = 0;
    // If the handler itself calls NewPage, the nested page starts without calling it again, which
    // stops endless recursion.
    if (OnNewPage && !m_inNuovaPagina) {
        m_inNuovaPagina = true;
        struct Fine {
            bool& b;
            ~Fine() { b = false; }
        } fine{m_inNuovaPagina};
        OnNewPage(*this);
    }
}

void Report::chiudiPagina()
{
    if (OnPrintFooter)
        OnPrintFooter(*this);
}

void Report::NewPage()
{
    if (m_doc.pagine.empty()) {
        iniziaPagina();
        return;
    }
    // The footer has to be drawn before the next page is added, or it would land on that one.
    chiudiPagina();
    iniziaPagina();
}

void Report::Home()
{
    m_x = m_doc.margineSinistro;
    // The base line lies one ascent below the margin, so the tops of the letters touch it. The
    // font of the moment decides, so a later font change does not move the line.
    m_y = m_doc.margineSopra + DaPunti(AscesaPunti(m_carattere));
    m_tab = 0;
}

double Report::FooterY() const
{
    return m_doc.altezzaPagina - m_doc.margineSotto - DaPunti(DiscesaPunti(m_carattere));
}

int Report::LinesLeft() const
{
    const double fondo = m_limiteCorpo ? *m_limiteCorpo : m_doc.altezzaPagina - m_doc.margineSotto;
    const double libero = fondo - DaPunti(DiscesaPunti(m_carattere)) - m_y;
    if (libero < -1e-9)
        return 0;
    // The current line needs only its descent, hence the + 1. With 1.2 units free and lines of
    // 0.5, floor(2.4) + 1 gives 3. The tiny tolerance keeps rounding from losing a line that fits
    // exactly.
    return int(std::floor(libero / LineHeight() + 1e-9)) + 1;
}

void Report::NewLine()
{
    m_y += LineHeight();
    m_x = m_doc.margineSinistro;
    m_tab = 0;
}

void Report::SavePos()
{
    m_pilaPosizioni.emplace_back(m_x, m_y);
}

void Report::RestorePos()
{
    // An unmatched call changes nothing. The current tab stop is not part of the saved position.
    if (m_pilaPosizioni.empty())
        return;
    m_x = m_pilaPosizioni.back().first;
    m_y = m_pilaPosizioni.back().second;
    m_pilaPosizioni.pop_back();
}

void Report::SetFont(const QString& nome, double punti)
{
    m_carattere.nome = nome;
    m_carattere.punti = punti;
}

void Report::PushFont()
{
    m_pilaCaratteri.push_back(m_carattere);
}

void Report::PopFont()
{
    if (m_pilaCaratteri.empty())
        return;
    m_carattere = m_pilaCaratteri.back();
    m_pilaCaratteri.pop_back();
}

double Report::LineHeight() const
{
    return DaPunti(AltezzaRigaPunti(m_carattere));
}

double Report::TextWidth(const QString& testo) const
{
    return DaPunti(LarghezzaTestoPunti(m_doc.risolvi(testo), m_carattere));
}

void Report::SetTab(std::optional<double> x, Giustifica giustifica, double larghezza, double margine,
                    unsigned bordi, int grigio)
{
    TabStop t;
    // Without x, a stop after one at 2 with width 3 starts at 5; the first starts at the left
    // margin.
    t.x = x ? *x : (m_tabs.empty() ? m_doc.margineSinistro : m_tabs.back().x + m_tabs.back().larghezza);
    t.larghezza = larghezza;
    t.giustifica = giustifica;
    t.margine = margine;
    t.bordi = bordi;
    t.grigio = grigio;
    m_tabs.push_back(t);
}

void Report::ClearTabs()
{
    m_tabs.clear();
    m_tab = 0;
}

void Report::PushTabs()
{
    m_pilaTabs.push_back(m_tabs);
}

void Report::PopTabs()
{
    if (m_pilaTabs.empty())
        return;
    // The saved stops replace the current ones, and printing resumes at the first of them.
    m_tabs = m_pilaTabs.back();
    m_pilaTabs.pop_back();
    m_tab = 0;
}

void Report::PrintTab(const QString& testo)
{
    if (m_tab >= int(m_tabs.size()))
        return; // past the last stop of the line
    Cella c;
    // The cell takes a copy, so changing the stop through GetTab later leaves printed cells as
    // they are.
    c.stop = m_tabs[m_tab++];
    c.y = m_y;
    c.basso = m_y + DaPunti(DiscesaPunti(m_carattere));
    // The box is one line height tall and ends at the descent, so after NewLine in the same font
    // the next box starts where this one ends.
    c.alto = c.basso - LineHeight();
    c.testo = testo;
    c.carattere = m_carattere;
    c.penna = m_penna;
    m_x = c.stop.x + c.stop.larghezza;
    aggiungi(std::move(c));
}

void Report::PrintXY(double x, double y, const QString& testo)
{
    m_y = y;
    aggiungi(Testo{x, y, testo, Giustifica::Sinistra, m_carattere});
    // A page total in the text is measured here with the pages counted so far.
    m_x = x + TextWidth(testo);
}

void Report::PrintCenter(double x, const QString& testo)
{
    // Only the anchor is stored; sinistraTesto works out the left edge later. The current position
    // does not move.
    aggiungi(Testo{x, m_y, testo, Giustifica::Centro, m_carattere});
}

void Report::PrintRight(double x, const QString& testo)
{
    aggiungi(Testo{x, m_y, testo, Giustifica::Destra, m_carattere});
}

void Report::MoveTo(double x, double y)
{
    m_penX = x;
    m_penY = y;
}

void Report::LineTo(double x, double y)
{
    aggiungi(Linea{m_penX, m_penY, x, y, m_penna});
    // The pen moves to the end point, so successive calls draw a connected line.
    m_penX = x;
    m_penY = y;
}

void Report::Rectangle(double x1, double y1, double x2, double y2)
{
    aggiungi(Rettangolo{x1, y1, x2, y2, m_penna});
}

void Report::aggiungi(Elemento e)
{
    if (m_doc.pagine.empty())
        m_doc.pagine.emplace_back(); // drawing before the first page (before print)
    m_doc.pagine.back().elementi.push_back(std::move(e));
}

// ---- text in a box ----

void StampaTestoInRiquadro(Report& report, const QString& testo, int allineamento, double x1,
                           double x2, double y, bool riduci, bool taglia)
{
    const double w = x2 - x1;
    if (w <= 0 || allineamento < 1 || allineamento > 3)
        return;
    // the canvas measure of the caption boxes: the width in inches over 21/600
    auto misuraTela = [&](const QString& s) {
        return LarghezzaTestoPunti(s, report.font()) / 72.0 / (21.0 / 600.0);
    };
    if (riduci) {
        double t = report.TextWidth(testo) + 0.8;
        bool ridotto = false;
        // Each pass takes one point off, and the loop ends once the size is 1 or less, even if the
        // text is still too wide.
        while (t > w && report.font().punti > 1) {
            report.SetFontSize(report.font().punti - 1);
            ridotto = true;
            t = report.TextWidth(testo) + 0.8;
        }
        // Text that fitted at once is placed by the canvas measure, shrunk text by its width plus
        // 0.8.
        if (!ridotto)
            t = misuraTela(testo);
        report.SetYPos(y);
        if (allineamento == 1)
            report.PrintXY(x1, y, testo);
        else if (allineamento == 2)
            report.PrintXY((x1 + x2 - t) / 2, y, testo);
        else
            report.PrintXY(x2 - t, y, testo);
        return;
    }
    QString s = testo;
    if (taglia) {
        bool tagliato = false;
        while (!s.isEmpty() && misuraTela(s) + 2 > w) {
            s.chop(1);
            tagliato = true;
        }
        if (tagliato) {
            // Four more characters make room for the four of " ..."; if fewer are left, only the
            // ending is printed.
            s.chop(4);
            s += QStringLiteral(" ...");
        }
    }
    // PrintCenter and PrintRight take no y and use the current line, so it must be set first.
    report.SetYPos(y);
    if (allineamento == 1)
        report.PrintLeft(x1, s);
    else if (allineamento == 2)
        report.PrintCenter(x1 + w / 2, s);
    else
        report.PrintRight(x2, s);
}

} // namespace vx::report
