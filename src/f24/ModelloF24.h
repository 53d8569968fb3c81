#pragma once
#include "f24/ModelliPdf.h"
#include "f24/SezioneIMU.h"
#include "platform/pdf/DocumentoPdf.h"

#include "core/Documenti.h"

#include <QString>
#include <functional>

namespace vx {
class Archivio;
}

namespace vx::f24 {

// Arguments of the F24 entry routine, in the routine's order.
struct ArgomentiModelloF24 {
    int nTipo = F24Acconto;
    bool lSilent = false;       // no questions about files, no opening or registering, output in TempPath
    bool lModificabile = false; // fillable slips
    int nModCount = 0;          // number of the fillable document within a group run
    bool lRavvOpe = false;      // lines of a past year's late payment
    // With lRavvOpe: the past year's RIEPILOGO row and its RAVVOPE table (taxpayer id
    // negated), both positioned by the caller. Otherwise the computation's summary
    // (nullptr: the archive's in-memory RIEPILOGO) and no RAVVOPE (the archive's).
    db::Table* riepilogo = nullptr;
    db::Table* ravvope = nullptr;
    int nAnnoRavvOpeAcconto = 0;
    int nAnnoRavvOpeSaldo = 0;
    bool lInvioTelematico = false;
    // Set when a State share of goods for sale was left out (silent runs tell nothing:
    // a group run tells once at its end).
    bool* quotaStataleBeniMerce = nullptr;
};

// Where the lines of a run come from.
struct OrigineSezioneIMU {
    int nTipo = F24Acconto;
    bool lSilent = false;
    bool lRavvOpe = false;
    db::Table* riepilogo = nullptr;
    db::Table* ravvope = nullptr;
    int nAnnoRavvOpeAcconto = 0;
    int nAnnoRavvOpeSaldo = 0;
    bool semplificato = false; // the simplified slip's minimum-payment question
};

// Reads the rows and builds the lines for the taxpayer on the current row of `soggetti`:
// the current year from the summary (the archive's in-memory RIEPILOGO when none is
// given), RAVVOPE and COMUNI of the archive; or a past year from the given rows. The
// minimum-payment questions are asked (ChiediConferma); unless silent, the user is told
// once that a State share of goods for sale was left out.
SezioneIMU LeggiSezioneIMU(const Archivio& archivio, db::Table& soggetti, const OrigineSezioneIMU& origine);

// One run of the entry routine: its inputs, the taxpayer, the built lines and the result.
struct CorsaModelloF24 {
    const Archivio& archivio;
    db::Table& soggetti; // positioned on the taxpayer
    ArgomentiModelloF24 argomenti;
    db::Table* documenti = nullptr; // the register shown, when there is one
    QString cResult;                // the produced file, empty when none
    bool lAlmenoUno = false;        // at least one slip with a positive total
    int nCopie = 0;

    qint64 idSoggetto() const;
    // Builds the lines of the run (current year or past year's late payment): asks the
    // minimum-payment questions, and tells once, unless silent, that a State share of
    // goods for sale was left out. Sets nCopie.
    SezioneIMU PreparaSezioneIMU();
    // Heading on page 1 of the run's slips.
    QString Intestazione() const;
    // Output of the run: the register's name, or TempPath + "\F24 " + IDUNICO when silent.
    RichiestaDocumento Documento() const;
};

// The variants whose work lives above this library (the telematic dialog) or beside it
// (the fillable slips), handed in by the composition. An empty function: the variant is
// not available.
struct VariantiModelloF24 {
    std::function<void(CorsaModelloF24&)> modificabile;
    std::function<void(CorsaModelloF24&)> telematico;
};

// The F24 entry routine for the taxpayer on the current row of `soggetti`: the telematic
// dialog, the fillable slips or the printed slips by the arguments. Returns the produced
// file, empty when none (nothing to pay, cancelled, or silent with no positive total).
QString EseguiModelloF24(const Archivio& archivio, db::Table& soggetti, const ArgomentiModelloF24& argomenti,
                         const VariantiModelloF24* varianti = nullptr, db::Table* documenti = nullptr);

// The printed slips of a run on the "\MODELLOF24" model (three pages per slip of four
// lines, merged), through the documents protocol.
void StampaPDF(CorsaModelloF24& corsa);

// The values of one slip, consuming lines from `prossima` on.
using CompilazioneF24 =
    std::function<ValoriModelloF24(const AnagraficaF24& anagrafica, const std::vector<LineaIMU>& linee, size_t& prossima)>;

// The slips of a run on the "\MODELLOF24" model, `stampa` giving the table of positions
// and the kind of model: each filled by `compila`, drawn by `disegna`, merged, through
// the documents protocol.
void StampaSlipF24(CorsaModelloF24& corsa, StampaModello stampa, const CompilazioneF24& compila, const DisegnoSlip& disegna = {});

// The files' pages in list order, one document; `avanzamento` after each file. ErrorePdf
// when a file cannot be read.
pdf::DocumentoPdf UnisciPdf(const QStringList& file, const std::function<void(int fatti)>& avanzamento = {});

// RAVVOPEROUNDED of the archive's OPZIONICALCOLO (false without a row).
bool ArrotondaRavvedimento(const Archivio& archivio);

// Producer of the program's PDF documents: the maker with its web site in round
// brackets, the site of the installation's settings or "www.corvane.it" without one.
QString ProduttorePdf(const Archivio& archivio);

// Document information of the slips: Author, Title, Creator and ProduttorePdf.
pdf::InformazioniDocumento InformazioniModelloF24(const Archivio& archivio, const QString& titolo = QStringLiteral("Modello F24"));

} // namespace vx::f24
