#pragma once
#include "core/Documenti.h"
#include "platform/Errors.h"
#include "platform/pdf/DocumentoPdf.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>

namespace vx {
class Archivio;
}

namespace vx::f24 {

// Names of the installed models (folders under SystemPath) and of their files.
inline constexpr const char* CartellaModelloF24 = "MODELLOF24";
inline constexpr const char* CartellaModelloF24Semplificato = "MODELLOF24SEMPLIFICATO";
inline constexpr const char* CartellaDichiarazione = "DICHIARAZIONE";
inline constexpr const char* FileModello = "modello.pdf";
inline constexpr const char* TabellaPosizioni = "POSIZIONI";
inline constexpr const char* TabellaPosizioniModificabile = "POSIZIONIMOD";

// A missing or damaged model or coordinate table, or values that do not match it.
class ErroreModello : public Errore {
public:
    using Errore::Errore;
};

// One box of a model: a row of its coordinate table, in table order. Lengths in mm from
// the page's top-left corner; `stringa` is the value a filling writes.
struct Posizione {
    QString nomeCampo;
    QString stringa;
    QString giustifica; // "SINISTRA", "CENTRO", "DESTRA"; anything else: as the row before
    int fontSize = 0;   // F24: -1 gives 7 points, -2 gives 8, any other 10; declaration: points
    double dim = 0;     // width
    double colonna = 0; // left edge
    double riga = 0;    // the line the text sits on
    int font = 1;       // standard font number 0-13 (declaration, fillable F24)
    int parte = 1;      // page of a page pair (declaration)
    // fillable F24 only
    QString variabile;
    int tipo = 0;   // form-field type (3 = check box)
    int quanti = 0; // maximum length, spread over that many cells
};

// Reads a coordinate table of a model folder in row order. The installed table is never
// written: a run fills its own copy of the rows. ErroreModello when it cannot be read.
QVector<Posizione> LeggiPosizioni(const QString& cartellaModello, const QString& tabella = TabellaPosizioni);

// The value writer: puts values into the rows in order, one row (count 0) or one
// character per row (count n > 0: the first n characters into the next n rows, a
// shorter text leaving the rest empty). In fillable mode every value fills one row.
// Writing past the last row is an error: the values and the table do not match.
class CompilatorePosizioni {
public:
    explicit CompilatorePosizioni(QVector<Posizione>& righe, bool modificabile = false);
    // Back to the first row.
    void primaRiga() { m_riga = 0; }
    void ImpostaValore(const QString& testo, int quanti = 0);
    // Index of the row the next value goes into.
    int riga() const { return m_riga; }
    bool modificabile() const { return m_modificabile; }
    QVector<Posizione>& righe() { return *m_righe; }

private:
    QVector<Posizione>* m_righe;
    int m_riga = 0;
    bool m_modificabile;
};

// Size in points of a row of the F24 models by its FONTSIZE code.
double PuntiF24(int fontSize);
// The fit rule: the size itself when the text fits in `dim`, else the largest size from
// 9 down to 0 at which the text is strictly narrower than `dim`.
double PuntiAdattati(pdf::Carattere c, double punti, const QString& testo, double dim);

// How the rows are drawn on a page.
struct OpzioniDisegno {
    bool fontDallaRiga = false;  // FONT of the row (declaration) instead of Courier Bold
    bool puntiDallaRiga = false; // FONTSIZE as points (declaration) instead of the F24 codes
    double scostamento = 0.3;    // top of the text box: RIGA - (h / 2 + scostamento)
    bool saltaVuote = false;     // rows with an empty value are skipped (declaration)
    bool svuotaIban = false;     // rows whose name contains "IBAN" are emptied first
    bool usaParte = false;       // PARTE 2 moves to the next page for that row and the rest
    double puntiMinimi = 0;      // a text shrunk by the fit rule stays at least this size (declaration: 4)

    // The F24 slip (its IBAN only on page 1), the simplified F24, the declaration.
    static OpzioniDisegno F24(int pagina);
    static OpzioniDisegno F24Semplificato();
    static OpzioniDisegno Dichiarazione();
};

// Draws every row on `pagina` (and, with usaParte, the next page) by the drawing rule.
// `allineamento` is the alignment in force, carried from row to row and between pages.
void DisegnaPosizioni(pdf::DocumentoPdf& doc, int pagina, QVector<Posizione>& righe, const OpzioniDisegno& opz,
                      pdf::Allineamento& allineamento);

// Heading of page 1 of the F24 slips: Courier 8 points, centred across the page, top 5 mm.
void DisegnaIntestazione(pdf::DocumentoPdf& doc, const QString& intestazione);

// A model folder: its blank form (read once, loaded afresh for each copy) and its rows.
class ModelloPdf {
public:
    // ErroreModello with an Italian message when the file or the table is missing.
    ModelloPdf(const QString& cartella, const QString& tabella = TabellaPosizioni, const QString& file = FileModello);
    const QString& cartella() const { return m_cartella; }
    QVector<Posizione>& righe() { return m_righe; }
    const QVector<Posizione>& righe() const { return m_righe; }
    // A fresh copy of the blank form.
    pdf::DocumentoPdf copia() const;

private:
    QString m_cartella;
    QByteArray m_pdf;
    QVector<Posizione> m_righe;
};

// ---- The slip run ----

// What one run of slips on a model needs. The values of each slip come from the
// caller's filling routine; the run draws, merges and hands the file to the output
// protocol (ProduciDocumento).
struct StampaModello {
    QString cartellaModello; // SystemPath + "\MODELLOF24"
    QString tabella = TabellaPosizioni;
    int pagine = 3;              // pages of the model drawn for each slip (F24: 3, simplified: 1)
    bool ibanSoloPrimaPagina = true; // F24: IBAN rows emptied on pages 2 and 3
    bool modificabile = false;   // fillable F24: form fields instead of text
    QString intestazione;        // drawn on page 1 of slip 1; empty: none
    QString cartellaTemporanea;  // TempPath: the slips' files "F24_" + i + ".PDF"
    QString prefissoTemporanei = QStringLiteral("F24_");
    pdf::InformazioniDocumento informazioni;
    RichiestaDocumento documento; // output name, silent or for the user
    bool silenzioso = false;
};

// Fills the values of slip `numero` (from 1) through the writer, which stands on the
// first row. Returns true when the slip's total is above 0.
using CompilazioneSlip = std::function<bool(CompilatorePosizioni& valori, int numero)>;

// Draws a slip's rows on its copy of the model (the fillable F24 sets its own: fields
// instead of text). The default draws the text of every row on each page by the rule.
using DisegnoSlip = std::function<void(pdf::DocumentoPdf& copia, QVector<Posizione>& righe, int numero)>;

// The run: `slip` slips (0 or less: nothing; unless silent the box "Nessun importo da
// versare"). Each slip is filled, drawn on a fresh copy of the model and saved into the
// temporary folder; the first gets the heading, the others are appended in order; the
// document information is set and the result goes through ProduciDocumento. Returns the
// file written, or empty: cancelled by the user, no slip, or, when silent, no slip with
// a positive total. The temporary files are deleted on every way out.
QString EseguiStampaModello(const Archivio& archivio, const StampaModello& stampa, int slip,
                            const CompilazioneSlip& compila, const DisegnoSlip& disegna = {});

} // namespace vx::f24
