#pragma once
#include "platform/Errors.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <memory>

namespace PoDoFo {
class PdfMemDocument;
class PdfFont;
} // namespace PoDoFo

namespace vx::pdf {

// Errors of the PDF layer (unreadable model, page out of range, write failure...).
class ErrorePdf : public Errore {
public:
    using Errore::Errore;
};

// The fourteen standard PDF fonts, numbered as the coordinate tables store them.
enum class Carattere : int {
    Courier = 0,
    CourierBold,
    CourierBoldOblique,
    CourierOblique,
    Helvetica,
    HelveticaBold,
    HelveticaBoldOblique,
    HelveticaOblique,
    TimesRoman,
    TimesBold,
    TimesItalic,
    TimesBoldItalic,
    Symbol,
    ZapfDingbats,
};
inline constexpr int NumeroCaratteri = 14;

// The font numbered 0 to 13; ErrorePdf for any other number.
Carattere CarattereDaNumero(int numero);
// PDF name of the font ("Courier-Bold").
const char* NomeCarattere(Carattere c);

enum class Allineamento { Sinistra, Centro, Destra };
enum class Verticale { Basso, Alto };

// Metrics of the standard fonts, in millimetres, for a size in points. The width counts
// each character by its own advance; the height is ascent plus descent.
double LarghezzaTesto(Carattere c, double punti, const QString& testo);
double AltezzaTesto(Carattere c, double punti);

inline constexpr double PuntiPerMm = 72.0 / 25.4;

// A box on the page in millimetres, measured from the page's top-left corner.
struct Riquadro {
    double sinistra = 0;
    double alto = 0;
    double larghezza = 0;
    double altezza = 0;
};

struct StileTesto {
    Carattere carattere = Carattere::CourierBold;
    double punti = 10;
    Allineamento allineamento = Allineamento::Sinistra;
    Verticale verticale = Verticale::Basso;
};

struct InformazioniDocumento {
    QString autore;
    QString titolo;
    QString creatore;
    QString produttore;
};

class PaginaPdf;

// A PDF document in memory: a model loaded from a file, or an empty one built page by
// page. Text is written in Windows-1252 (WinAnsi) with the standard fonts, so accented
// letters and "€" print with any viewer. Every failure throws ErrorePdf.
class DocumentoPdf {
public:
    DocumentoPdf();
    // Loads the file; ErrorePdf "Impossibile leggere il file PDF ..." when it is missing
    // or not a PDF.
    explicit DocumentoPdf(const QString& file);
    static DocumentoPdf DaMemoria(const QByteArray& byte);
    ~DocumentoPdf();
    DocumentoPdf(DocumentoPdf&&) noexcept;
    DocumentoPdf& operator=(DocumentoPdf&&) noexcept;
    DocumentoPdf(const DocumentoPdf&) = delete;
    DocumentoPdf& operator=(const DocumentoPdf&) = delete;

    int pagine() const;
    // Size of a page (from 1) in millimetres.
    QSizeF dimensionePagina(int pagina) const;

    // Appends an empty page of the given size (mm); returns its number.
    int nuovaPagina(double larghezza, double altezza);
    // Appends a copy of one page of another document, drawn as a form object (its
    // graphics cannot leak into what is drawn on top; many copies share one object).
    int copiaPagina(const DocumentoPdf& sorgente, int pagina);
    // Appends every page of another document (with its form fields).
    void accoda(const DocumentoPdf& altro);
    void accodaFile(const QString& file);

    // Writes one text into a box of a page (a painter for one text; use PaginaPdf for many).
    void scriviTesto(int pagina, const Riquadro& r, const QString& testo, const StileTesto& stile);

    void impostaInformazioni(const InformazioniDocumento& info);
    InformazioniDocumento informazioni() const;

    // Saves through a temporary file in the same folder renamed over the target, so the
    // target is either the old file or the whole new one.
    void salva(const QString& file);
    QByteArray inMemoria();

    // The library's document, for the other units of this layer.
    PoDoFo::PdfMemDocument& documento();
    // The standard font in this document (created once, WinAnsi encoding, not embedded).
    PoDoFo::PdfFont* font(Carattere c);

private:
    friend class PaginaPdf;
    struct Dati;
    std::unique_ptr<Dati> d;
};

// Draws on one page of a document: every text and line in one content stream, after the
// page's own content, which is kept in its own graphics state. Finished when destroyed
// or by fine().
class PaginaPdf {
public:
    PaginaPdf(DocumentoPdf& doc, int pagina);
    ~PaginaPdf();
    PaginaPdf(const PaginaPdf&) = delete;
    PaginaPdf& operator=(const PaginaPdf&) = delete;

    // The text in the box: left, centred or right; its descent on the box's bottom edge
    // (Basso) or its ascent on the top edge (Alto). Nothing is drawn for an empty text.
    void testo(const Riquadro& r, const QString& testo, const StileTesto& stile);
    void rettangolo(const Riquadro& r, double spessoreMm);
    // A filled box, grey level 0 (black) to 1 (white).
    void riempi(const Riquadro& r, double grigio);
    void linea(double x1, double y1, double x2, double y2, double spessoreMm);
    void fine();

private:
    struct Dati;
    std::unique_ptr<Dati> d;
};

} // namespace vx::pdf
