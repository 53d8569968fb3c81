#pragma once
#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vx::report {

// Measures of a report: positions, widths and lengths in the report's units.
enum class Unita { Centimetri, Millimetri };
enum class Orientamento { Verticale, Orizzontale };
enum class Giustifica { Sinistra, Centro, Destra };

// Box rules of a tab stop, in any combination.
enum Bordi : unsigned {
    BordoNessuno = 0,
    BordoSinistro = 1,
    BordoDestro = 2,
    BordoSopra = 4,
    BordoSotto = 8,
    BordoTutti = 15,
};

struct Carattere {
    QString nome = QStringLiteral("Arial");
    double punti = 10;
    bool grassetto = false;
    bool corsivo = false;
    bool sottolineato = false;
    QColor colore = QColor(0, 0, 0);
    bool operator==(const Carattere&) const = default;
};

// Width 1 is a hairline rule; wider pens grow by a quarter point per unit.
struct Penna {
    QColor colore = QColor(0, 0, 0);
    double larghezza = 1;
    bool operator==(const Penna&) const = default;
};

struct TabStop {
    double x = 0;        // left edge
    double larghezza = 0;
    Giustifica giustifica = Giustifica::Sinistra;
    double margine = 0;  // inner margin, hundredths of an inch
    unsigned bordi = BordoNessuno;
    int grigio = 0;      // shade in percent (0 none)
};

// ---- The display list ----

// Free text: `x` is the left edge, the centre or the right edge by `allinea`; `y` the
// base line.
struct Testo {
    double x = 0, y = 0;
    QString testo;
    Giustifica allinea = Giustifica::Sinistra;
    Carattere carattere;
};

// A text printed in a tab stop on the base line `y`; the box spans `alto` to `basso`.
struct Cella {
    TabStop stop;
    double y = 0, alto = 0, basso = 0;
    QString testo;
    Carattere carattere;
    Penna penna;
};

struct Linea {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Penna penna;
};

struct Rettangolo {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Penna penna;
};

using Elemento = std::variant<Testo, Cella, Linea, Rettangolo>;

struct Pagina {
    std::vector<Elemento> elementi;
};

// Stands in a text for the total number of pages until the document is complete.
QString SegnapostoTotalePagine();

// A report drawn page by page, complete: what the renderers write.
struct Documento {
    Unita unita = Unita::Centimetri;
    double larghezzaPagina = 0, altezzaPagina = 0; // in units
    Orientamento orientamento = Orientamento::Verticale;
    double margineSinistro = 0, margineDestro = 0, margineSopra = 0, margineSotto = 0;
    std::vector<Pagina> pagine;

    // Points (1/72 inch) per unit.
    double punti() const;
    // A text as printed: the total-pages placeholder replaced.
    QString risolvi(const QString& testo) const;
    // Left edge of a free text or of a cell's text as printed.
    double sinistraTesto(const Testo& t) const;
    double sinistraTesto(const Cella& c) const;
    // Every text of a page, in drawing order, resolved.
    QStringList testi(int pagina) const;
};

// Measures of the report's fonts (Arial by the metrics of Liberation Sans); widths and
// heights in points. Needs a QGuiApplication.
double LarghezzaTestoPunti(const QString& testo, const Carattere& carattere);
double AltezzaRigaPunti(const Carattere& carattere);
double AscesaPunti(const Carattere& carattere);
double DiscesaPunti(const Carattere& carattere);

// The report engine: handlers draw through it, page by page, into a display list.
// The vertical position is the base line of the current line.
class Report {
public:
    Report(Unita unita, Orientamento orientamento);

    // Handlers by event: before print (once), new page (every page, the first included),
    // print (once: the body), print footer (at the end of every page).
    std::function<void(Report&)> BeforePrint, OnNewPage, OnPrint, OnPrintFooter;

    // Runs the handlers and gives the finished document.
    Documento Esegui();

    // ---- page geometry ----
    Unita unita() const { return m_doc.unita; }
    double PageWidth() const { return m_doc.larghezzaPagina; }
    double PageHeight() const { return m_doc.altezzaPagina; }
    void SetMargins(double sinistro, double sopra, double destro, double sotto);
    double LeftMargin() const { return m_doc.margineSinistro; }
    double RightMargin() const { return m_doc.margineDestro; }
    double TopMargin() const { return m_doc.margineSopra; }
    double BottomMargin() const { return m_doc.margineSotto; }
    double XPos() const { return m_x; }
    double YPos() const { return m_y; }
    void SetXPos(double x) { m_x = x; }
    void SetYPos(double y) { m_y = y; }
    // To the top-left of the printable area: the first line's base line.
    void Home();
    // Base line of the last line above the bottom margin.
    double FooterY() const;
    // Body lines stop above this line (default: the bottom margin); LinesLeft counts down
    // to it, so the body never reaches a footer drawn below it.
    void SetBodyBottom(double y) { m_limiteCorpo = y; }
    std::optional<double> BodyBottom() const { return m_limiteCorpo; }
    // Whole lines, the current one included, that still fit above the body's bottom.
    int LinesLeft() const;
    void NewLine();
    void NewPage();
    int CurrentPage() const { return int(m_doc.pagine.size()); }
    // The total number of pages, resolved once the document is complete.
    static QString TotalPagesText() { return SegnapostoTotalePagine(); }
    void SavePos();
    void RestorePos();

    // ---- fonts ----
    const Carattere& font() const { return m_carattere; }
    void SetFont(const QString& nome, double punti);
    void SetFont(const Carattere& c) { m_carattere = c; }
    void SetFontSize(double punti) { m_carattere.punti = punti; }
    void SetBold(bool b) { m_carattere.grassetto = b; }
    void SetItalic(bool b) { m_carattere.corsivo = b; }
    void SetUnderline(bool b) { m_carattere.sottolineato = b; }
    void SetFontColor(const QColor& c) { m_carattere.colore = c; }
    void PushFont();
    void PopFont();
    // Line height of the current font, in units.
    double LineHeight() const;
    double TextWidth(const QString& testo) const;
    // Converts points to units.
    double DaPunti(double punti) const { return punti / m_doc.punti(); }

    // ---- pen ----
    void SetPen(const QColor& colore, double larghezza) { m_penna = {colore, larghezza}; }
    const Penna& pen() const { return m_penna; }

    // ---- tab stops ----
    // A stop at `x`, or directly after the previous one when `x` is empty.
    void SetTab(std::optional<double> x, Giustifica giustifica, double larghezza, double margine,
                unsigned bordi = BordoNessuno, int grigio = 0);
    void ClearTabs();
    void PushTabs();
    void PopTabs();
    int TabCount() const { return int(m_tabs.size()); }
    TabStop& GetTab(int indice) { return m_tabs.at(indice); }
    // Prints in the next stop; an empty text still draws the stop's rules and shade.
    void PrintTab(const QString& testo);
    // Back to the first stop of the line.
    void ResetTab() { m_tab = 0; }

    // ---- free drawing ----
    void PrintXY(double x, double y, const QString& testo);
    void PrintLeft(double x, const QString& testo) { PrintXY(x, m_y, testo); }
    void PrintCenter(double x, const QString& testo);
    void PrintRight(double x, const QString& testo);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(double x1, double y1, double x2, double y2);

private:
    void aggiungi(Elemento e);
    void iniziaPagina();
    void chiudiPagina();

    Documento m_doc;
    double m_x = 0, m_y = 0;
    double m_penX = 0, m_penY = 0;
    std::optional<double> m_limiteCorpo;
    Carattere m_carattere;
    Penna m_penna;
    std::vector<TabStop> m_tabs;
    std::vector<std::vector<TabStop>> m_pilaTabs;
    std::vector<Carattere> m_pilaCaratteri;
    std::vector<std::pair<double, double>> m_pilaPosizioni;
    int m_tab = 0;
    bool m_inEsecuzione = false;
    bool m_inNuovaPagina = false;
};

// Writes the document as PDF (Arial from Liberation Sans, embedded). Throws Errore.
void SalvaPdf(const Documento& doc, const QString& percorso);
// Writes the document as RTF: ruled or shaded lines of cells as table rows, other lines
// as paragraphs with tab stops, free text in frames placed on the page, free-drawn lines
// and rectangles as drawing objects placed on the page. Throws Errore.
void SalvaRtf(const Documento& doc, const QString& percorso);
QByteArray TestoRtf(const Documento& doc);

// Prints a text inside the box x1..x2 of a line at base line y (units of the report).
// allineamento 1 left, 2 centred, 3 right (any other prints nothing). riduci: shrink the
// font by whole points until the text fits (the smaller font stays); taglia: cut the
// text and end it with " ..." when it does not fit.
void StampaTestoInRiquadro(Report& report, const QString& testo, int allineamento, double x1,
                           double x2, double y, bool riduci, bool taglia);

} // namespace vx::report
