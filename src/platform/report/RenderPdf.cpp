/*
 * Draws a report's pages into a PDF file, with a QPainter on a QPdfWriter. Each page's elements
 * are drawn in their stored order, so later ones cover earlier ones, and one scale turns report
 * units into device pixels. The drawing object remembers the pen and font it last set, so a single
 * object serves the whole document and nothing else may change them on the painter in between. A
 * file that can't be opened, finished or found afterwards ends in an Errore.
 */
#include "platform/Errors.h"
#include "platform/report/Font.h"
#include "platform/report/Report.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace vx::report {

namespace {

// Device pixels per inch: a point, 1/72 inch, is about 16.67 of them.
constexpr int Risoluzione = 1200;

class Disegno {
public:
    Disegno(QPainter& p, const Documento& doc) : m_p(p), m_doc(doc), m_scala(doc.punti() * Risoluzione / 72.0) {}

    void pagina(const Pagina& pagina)
    {
        for (const Elemento& e : pagina.elementi)
            std::visit([this](const auto& el) { disegna(el); }, e);
    }

private:
    QPointF punto(double x, double y) const { return {x * m_scala, y * m_scala}; }

    void penna(const Penna& pn)
    {
        if (m_pennaValida && pn == m_penna)
            return;
        m_penna = pn;
        m_pennaValida = true;
        QPen pen(pn.colore);
        // Width 0 is Qt's cosmetic pen, the thinnest line. Above 1, each unit is a quarter point:
        // a width of 4 is 1 point, about 16.67 pixels.
        pen.setWidthF(pn.larghezza <= 1 ? 0.0 : pn.larghezza * 0.25 * Risoluzione / 72.0);
        pen.setCapStyle(Qt::SquareCap);
        m_p.setPen(pen);
        m_p.setBrush(Qt::NoBrush);
    }

    void testo(double sinistra, double y, const QString& s, const Carattere& c)
    {
        if (s.isEmpty())
            return;
        if (!m_caratterevalido || !(c == m_carattere)) {
            QFont f = FontDiStampa(c);
            f.setPointSizeF(c.punti);
            m_p.setFont(f);
            m_carattere = c;
            m_caratterevalido = true;
        }
        // Set even when the font is unchanged, as a rule drawn in between leaves its own colour in
        // the painter. The remembered pen is then no longer the one in force and has to be marked
        // so.
        m_p.setPen(c.colore);
        m_pennaValida = false;
        // Given a point, drawText puts the base line at y, not the top of the letters.
        m_p.drawText(punto(sinistra, y), s);
    }

    void disegna(const Testo& t) { testo(m_doc.sinistraTesto(t), t.y, m_doc.risolvi(t.testo), t.carattere); }

    void disegna(const Cella& c)
    {
        const double x1 = c.stop.x, x2 = c.stop.x + c.stop.larghezza;
        // The shade goes first, then the rules, then the text, or the fill would cover them. The
        // value is a percentage of black: 20 gives 255 * 80 / 100 = 204, a light grey.
        if (c.stop.grigio > 0) {
            const int livello = qBound(0, 255 * (100 - c.stop.grigio) / 100, 255);
            m_p.fillRect(QRectF(punto(x1, c.alto), punto(x2, c.basso)), QColor(livello, livello, livello));
        }
        if (c.stop.bordi != BordoNessuno) {
            penna(c.penna);
            QLineF linee[4];
            int n = 0;
            if (c.stop.bordi & BordoSinistro)
                linee[n++] = QLineF(punto(x1, c.alto), punto(x1, c.basso));
            if (c.stop.bordi & BordoDestro)
                linee[n++] = QLineF(punto(x2, c.alto), punto(x2, c.basso));
            if (c.stop.bordi & BordoSopra)
                linee[n++] = QLineF(punto(x1, c.alto), punto(x2, c.alto));
            if (c.stop.bordi & BordoSotto)
                linee[n++] = QLineF(punto(x1, c.basso), punto(x2, c.basso));
            m_p.drawLines(linee, n);
        }
        testo(m_doc.sinistraTesto(c), c.y, m_doc.risolvi(c.testo), c.carattere);
    }

    void disegna(const Linea& l)
    {
        penna(l.penna);
        m_p.drawLine(punto(l.x1, l.y1), punto(l.x2, l.y2));
    }

    void disegna(const Rettangolo& r)
    {
        penna(r.penna);
        m_p.drawRect(QRectF(punto(r.x1, r.y1), punto(r.x2, r.y2)));
    }

    QPainter& m_p;
    const Documento& m_doc;
    Carattere m_carattere;
    bool m_caratterevalido = false;
    Penna m_penna;
    bool m_pennaValida = false;
    double m_scala; // device pixels per unit
};

} // namespace

void SalvaPdf(const Documento& doc, const QString& percorso)
{
    QPdfWriter pdf(percorso);
    pdf.setResolution(Risoluzione);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageOrientation(doc.orientamento == Orientamento::Orizzontale ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    // Without margins the painter's origin is the corner of the sheet. The page setup has to
    // precede begin(), which starts the first page.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(QFileInfo(percorso).completeBaseName());
    QPainter p;
    if (!p.begin(&pdf))
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + percorso);
    Disegno disegno(p, doc);
    for (size_t i = 0; i < doc.pagine.size(); ++i) {
        if (i > 0)
            pdf.newPage(); // the painter keeps its font and pen
        disegno.pagina(doc.pagine[i]);
    }
    // The document is completed when the painter ends, so a failure can still show up here.
    if (!p.end())
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + percorso);
    if (!QFileInfo::exists(percorso))
        throw Errore(QStringLiteral("Impossibile scrivere il file ") + percorso);
}

} // namespace vx::report
