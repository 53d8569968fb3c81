/*
 * Writes a report as RTF, in a single run of bytes. Cells are grouped by base line and flow down
 * the page as tabbed paragraphs or table rows of exact height, with spacer paragraphs filling the
 * gaps between them. Free texts become frames, and lines and rectangles become drawing objects,
 * all placed by page coordinates. The body is built before the header, because formatting it
 * collects the colours that the header's table must list. Positions are rounded to twips before
 * they are subtracted, so rounding errors don't add up down the page.
 */
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/report/Report.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace vx::report {

namespace {

class ScritturaRtf {
public:
    explicit ScritturaRtf(const Documento& doc) : m_doc(doc) {}

    QByteArray testo()
    {
        QByteArray corpo;
        for (size_t i = 0; i < m_doc.pagine.size(); ++i)
            pagina(corpo, m_doc.pagine[i], i > 0);
        // A closing paragraph, needed after a table that ends the document; \fs2 is a 1 point
        // font, so it takes little room.
        corpo += "\\pard\\plain\\fs2\\par\n";

        // The lone semicolon after \colortbl is entry 0, the automatic colour, so the collected
        // colours count from 1.
        QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040\n{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n{\\colortbl;";
        for (const QColor& c : m_colori)
            r += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                + QByteArray::number(c.blue()) + ";";
        r += "}\n";
        const bool orizzontale = m_doc.orientamento == Orientamento::Orizzontale;
        const QByteArray pagina = "\\paperw" + tw(m_doc.larghezzaPagina) + "\\paperh" + tw(m_doc.altezzaPagina);
        const QByteArray margini = "\\margl" + tw(m_doc.margineSinistro) + "\\margr" + tw(m_doc.margineDestro)
            + "\\margt" + tw(m_doc.margineSopra) + "\\margb" + tw(m_doc.margineSotto);
        // The same sizes and margins go out twice, once for the document and once for its only
        // section.
        r += pagina + margini + (orizzontale ? "\\landscape" : "") + "\n\\sectd"
            + (orizzontale ? "\\lndscpsxn" : "") + "\\pgwsxn" + tw(m_doc.larghezzaPagina) + "\\pghsxn"
            + tw(m_doc.altezzaPagina) + "\\marglsxn" + tw(m_doc.margineSinistro) + "\\margrsxn"
            + tw(m_doc.margineDestro) + "\\margtsxn" + tw(m_doc.margineSopra) + "\\margbsxn"
            + tw(m_doc.margineSotto) + "\n";
        r += corpo;
        r += "}\n";
        return r;
    }

private:
    // A point is 20 twips: with punti() at 0.5, 10 units are 5 points, or 100 twips.
    int twips(double unita) const { return int(std::lround(unita * m_doc.punti() * 20.0)); }
    QByteArray tw(double unita) const { return QByteArray::number(twips(unita)); }
    // Cell edges in RTF count from the left margin, not from the edge of the page.
    QByteArray rel(double x) const { return QByteArray::number(twips(x) - twips(m_doc.margineSinistro)); }

    int colore(const QColor& c)
    {
        // Finds the colour's table index or adds the colour at the end. Since the index is already
        // written into the body, entries must not be reordered or removed later.
        for (size_t i = 0; i < m_colori.size(); ++i)
            if (m_colori[i].rgb() == c.rgb())
                return int(i) + 1;
        m_colori.push_back(c);
        return int(m_colori.size());
    }

    static QByteArray escape(const QString& s)
    {
        QByteArray r;
        for (QChar ch : s) {
            const char16_t u = ch.unicode();
            // These three are RTF syntax and need a backslash to stand as text.
            if (u == '\\' || u == '{' || u == '}') {
                r += '\\';
                r += char(u);
            } else if (u >= 32 && u < 128) {
                r += char(u);
            } else if (u < 32) {
                r += ' ';
            } else if (const int b = cp1252::byteDi(u); b >= 0) {
                // Characters of code page 1252 go out as a two-digit hex byte: é, 0xE9, becomes
                // \'e9.
                r += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                r += "\\u" + QByteArray::number(qint16(u)) + "?";
            }
        }
        return r;
    }

    QByteArray formato(const Carattere& c)
    {
        // \fs counts half points: 10.5 points give \fs21.
        QByteArray r = "\\f0\\fs" + QByteArray::number(int(std::lround(c.punti * 2)));
        if (c.grassetto)
            r += "\\b";
        if (c.corsivo)
            r += "\\i";
        if (c.sottolineato)
            r += "\\ul";
        r += "\\cf" + QByteArray::number(colore(c.colore));
        // The space ends the last control word and isn't printed; without it a text starting with
        // a digit would run into the colour number.
        return r + " ";
    }

    QByteArray testoCella(const Cella& c) { return "{" + formato(c.carattere) + escape(m_doc.risolvi(c.testo)) + "}"; }

    static QByteArray allinea(Giustifica g)
    {
        return g == Giustifica::Centro ? "\\qc" : g == Giustifica::Destra ? "\\qr" : "\\ql";
    }

    void distanziatore(QByteArray& out, int twipsAltezza)
    {
        // Gaps under 10 twips, half a point, are left out, and so are negative ones, where a row
        // starts above the bottom of the last. A negative \sl means an exact height.
        if (twipsAltezza >= 10)
            out += "\\pard\\plain\\sl-" + QByteArray::number(twipsAltezza) + "\\slmult0\\fs2\\par\n";
    }

    void riga(QByteArray& out, const std::vector<const Cella*>& celle, int altezza)
    {
        bool tabella = false;
        // One cell with a rule or a shade is enough to make the whole line a table row; otherwise
        // it becomes a paragraph with tab stops.
        for (const Cella* c : celle)
            tabella = tabella || c->stop.bordi != BordoNessuno || c->stop.grigio > 0;
        const QByteArray interlinea = "\\sl-" + QByteArray::number(altezza) + "\\slmult0";
        if (!tabella) {
            QByteArray stops, testi;
            int ultimo = 0;
            for (const Cella* c : celle) {
                if (m_doc.risolvi(c->testo).isEmpty())
                    continue;
                // The margin is in hundredths of an inch: 5 gives 3.6 points, then converted to
                // report units.
                const double m = c->stop.margine / 100.0 * 72.0 / m_doc.punti();
                double pos = c->stop.x + m;
                QByteArray tipo;
                if (c->stop.giustifica == Giustifica::Centro) {
                    pos = c->stop.x + c->stop.larghezza / 2;
                    tipo = "\\tqc";
                } else if (c->stop.giustifica == Giustifica::Destra) {
                    pos = c->stop.x + c->stop.larghezza - m;
                    tipo = "\\tqr";
                }
                int t = twips(pos) - twips(m_doc.margineSinistro);
                // A left-aligned text at or before the page margin needs no tab, as the paragraph
                // starts there; this holds only until a first stop has been set.
                if (t <= 0 && tipo.isEmpty() && ultimo == 0) {
                    testi += testoCella(*c);
                    continue;
                }
                // Each \tab moves to the next stop, so stops must rise strictly or texts would
                // land on the wrong ones: two texts both at 700 get 700 and 701.
                t = std::max(t, ultimo + 1);
                ultimo = t;
                stops += tipo + "\\tx" + QByteArray::number(t);
                testi += "\\tab " + testoCella(*c);
            }
            out += "\\pard\\plain" + interlinea + stops + " " + testi + "\\par\n";
            return;
        }
        // A negative \trrh fixes the row height exactly, where a positive one would let the row
        // grow. All cell definitions must precede the contents, with one \cell for each \cellx, so
        // the two strings are filled side by side.
        QByteArray definizione = "\\trowd\\trgaph0\\trleft" + rel(celle.front()->stop.x) + "\\trrh-"
            + QByteArray::number(altezza);
        QByteArray contenuto;
        double x = celle.front()->stop.x;
        for (const Cella* c : celle) {
            // \cellx gives only a cell's right edge, and the cell starts where the previous one
            // ended. Without a filler, a cell after a gap would stretch left over it.
            if (c->stop.x > x + 1e-6) { // a gap between stops: an empty cell without rules
                definizione += "\\cellx" + rel(c->stop.x);
                contenuto += "\\pard\\plain\\intbl" + interlinea + "\\cell\n";
            }
            const QByteArray bordo = "\\brdrs\\brdrw10\\brdrcf" + QByteArray::number(colore(c->penna.colore));
            if (c->stop.bordi & BordoSopra)
                definizione += "\\clbrdrt" + bordo;
            if (c->stop.bordi & BordoSinistro)
                definizione += "\\clbrdrl" + bordo;
            if (c->stop.bordi & BordoSotto)
                definizione += "\\clbrdrb" + bordo;
            if (c->stop.bordi & BordoDestro)
                definizione += "\\clbrdrr" + bordo;
            if (c->stop.grigio > 0) {
                const int livello = qBound(0, 255 * (100 - c->stop.grigio) / 100, 255);
                definizione += "\\clcbpat" + QByteArray::number(colore(QColor(livello, livello, livello)));
            }
            x = c->stop.x + c->stop.larghezza;
            definizione += "\\cellx" + rel(x);
            // The same hundredths of an inch, now in twips: 5 gives 72, applied as an indent on
            // both sides.
            const QByteArray m = QByteArray::number(int(std::lround(c->stop.margine / 100.0 * 1440)));
            contenuto += "\\pard\\plain\\intbl" + interlinea + allinea(c->stop.giustifica) + "\\li" + m + "\\ri" + m
                + " " + testoCella(*c) + "\\cell\n";
        }
        out += definizione + "\n" + contenuto + "\\row\n";
    }

    void cornice(QByteArray& out, const Testo& t)
    {
        const QString s = m_doc.risolvi(t.testo);
        if (s.isEmpty())
            return;
        const double sinistra = m_doc.sinistraTesto(t);
        const double larghezza = LarghezzaTestoPunti(s, t.carattere) / m_doc.punti();
        // A frame is placed by its top edge while the text's y is its base line, so the ascent is
        // taken off.
        const double alto = t.y - AscesaPunti(t.carattere) / m_doc.punti();
        // Positions left of or above the sheet are moved to its edge. The 60 twips added to the
        // measured width, 3 points, leave room for a reader whose font runs slightly wider.
        out += "\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(std::max(0, twips(sinistra))) + "\\posy"
            + QByteArray::number(std::max(0, twips(alto))) + "\\absw"
            + QByteArray::number(twips(larghezza) + 60) + "\\nowrap " + "{" + formato(t.carattere) + escape(s)
            + "}\\par\n";
    }

    static QByteArray n(int valore) { return QByteArray::number(valore); }

    // A drawing object placed on the page: a line from (x1, y1) to (x2, y2) or a
    // rectangle with those corners, unfilled, in the pen's colour and width.
    QByteArray disegno(bool linea, double x1, double y1, double x2, double y2, const Penna& penna) const
    {
        const int ax = twips(x1), ay = twips(y1), bx = twips(x2), by = twips(y2);
        const int x = std::min(ax, bx), y = std::min(ay, by);
        QByteArray r = "{\\*\\do\\dobxpage\\dobypage\\dodhgt8192";
        // The points are relative to the top left of the object's box, which keeps the slant: a
        // line from (0, 200) to (300, 0) gets exactly these two points, not the box's other
        // diagonal.
        if (linea)
            r += "\\dpline\\dpptx" + n(ax - x) + "\\dppty" + n(ay - y) + "\\dpptx" + n(bx - x) + "\\dppty" + n(by - y);
        else
            r += "\\dprect";
        r += "\\dpx" + n(x) + "\\dpy" + n(y) + "\\dpxsize" + n(std::abs(bx - ax)) + "\\dpysize" + n(std::abs(by - ay));
        // a hairline as the cells' rules; wider pens a quarter point per unit
        const int spessore = std::max(10, int(std::lround(penna.larghezza * 0.25 * 20)));
        r += "\\dplinew" + n(spessore) + "\\dplinecor" + n(penna.colore.red()) + "\\dplinecog" + n(penna.colore.green())
            + "\\dplinecob" + n(penna.colore.blue()) + "\\dplinesolid";
        if (!linea)
            r += "\\dpfillpat0";
        return r + "}";
    }

    void pagina(QByteArray& out, const Pagina& p, bool nuova)
    {
        // free-drawn lines and rectangles, anchored in the page's first paragraph
        QByteArray disegni;
        for (const Elemento& e : p.elementi) {
            if (const auto* l = std::get_if<Linea>(&e))
                disegni += disegno(true, l->x1, l->y1, l->x2, l->y2, l->penna);
            else if (const auto* r = std::get_if<Rettangolo>(&e))
                disegni += disegno(false, r->x1, r->y1, r->x2, r->y2, r->penna);
        }
        // The bottom of what has flowed onto the page so far, in twips from the top of the sheet;
        // the spacer before each row is measured from it.
        int fondo = twips(m_doc.margineSopra);
        if (nuova || !disegni.isEmpty()) {
            // This paragraph carries the page break and the drawings. It is 20 twips high, and
            // these are counted so that the first row doesn't slide down by them.
            out += "\\pard\\plain\\sl-20\\slmult0\\fs2" + QByteArray(nuova ? "\\pagebb" : "") + " " + disegni + "\\par\n";
            fondo += 20;
        }
        // lines of cells by base line, top to bottom
        std::map<long long, std::vector<const Cella*>> righe;
        for (const Elemento& e : p.elementi) {
            if (const auto* t = std::get_if<Testo>(&e))
                cornice(out, *t);
            else if (const auto* c = std::get_if<Cella>(&e))
                righe[std::llround(c->y * 10000)].push_back(c);
        }
        for (auto& [y, celle] : righe) {
            // The sort must be stable: cells with the same x stay in print order, which is how the
            // last one printed wins below.
            std::stable_sort(celle.begin(), celle.end(),
                             [](const Cella* a, const Cella* b) { return a->stop.x < b->stop.x; });
            // a stop printed twice on the line keeps its last text
            std::vector<const Cella*> uniche;
            for (const Cella* c : celle) {
                // Cells of a row can't overlap, so one that starts inside its left neighbour is
                // left out: after a cell at 10 with width 20, one at 25 is dropped and one at 30
                // stays.
                if (!uniche.empty() && std::abs(uniche.back()->stop.x - c->stop.x) < 1e-6)
                    uniche.back() = c;
                else if (uniche.empty() || c->stop.x >= uniche.back()->stop.x + uniche.back()->stop.larghezza - 1e-6)
                    uniche.push_back(c);
            }
            double alto = uniche.front()->alto, basso = uniche.front()->basso;
            for (const Cella* c : uniche) {
                alto = std::min(alto, c->alto);
                basso = std::max(basso, c->basso);
            }
            const int a = twips(alto), b = twips(basso);
            distanziatore(out, a - fondo);
            // The row spans its highest top to its lowest bottom, but at least 20 twips, as a
            // height of 0 would mean automatic in RTF.
            riga(out, uniche, std::max(20, b - a));
            // A row that ends above an earlier, taller one must not pull the bottom back up.
            fondo = std::max(fondo, b);
        }
    }

    const Documento& m_doc;
    std::vector<QColor> m_colori;
};

} // namespace

QByteArray TestoRtf(const Documento& doc)
{
    return ScritturaRtf(doc).testo();
}

void SalvaRtf(const Documento& doc, const QString& percorso)
{
    QSaveFile f(percorso);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any of
    // the three steps leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(TestoRtf(doc)) < 0 || !f.commit())
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + percorso, f.errorString());
}

} // namespace vx::report
