#pragma once
#include "f24/SezioneIMU.h"
#include "core/Documenti.h"

#include <QString>
#include <functional>
#include <vector>

namespace vx {
class Archivio;
}

namespace vx::f24 {

// The simplified F24: one page with the slip twice, ten free lines each naming section,
// tax code and body. The lines come from the IMU lines of the computation, then the
// lines the user added before for the same taxpayer and instalment (TRIBUTIF24).

inline constexpr int RigheF24Semplificato = 10;

// One row of the F24 lines table.
struct RigaF24 {
    QString sezione; // "ER", "RG", "EL"; blank for an empty row
    QString codTrib;
    QString codEnte;
    bool ravv = false;
    bool immVariati = false;
    bool acconto = false;
    bool saldo = false;
    int numImmob = 0;
    QString rateazione;
    QString annoRif;
    double detrazione = 0;
    double importoDebito = 0;
    double importiCredito = 0;
    bool operator==(const RigaF24&) const = default;
};

// Rows of the IMU lines (section "EL", the municipality's code as body).
std::vector<RigaF24> RigheDaSezioneIMU(const SezioneIMU& sezione);

// The ten rows of the slip: the computed rows, the remembered ones, then empty rows up
// to ten. Rows beyond ten are cut off (`troppe`); remembered rows cut off are kept in
// `escluse`, to be stored back with the others.
struct RigheModelloSemplificato {
    std::vector<RigaF24> righe;
    int nTributiIMU = 0;
    bool troppe = false;
    std::vector<RigaF24> escluse;
};
RigheModelloSemplificato CompletaRigheF24(std::vector<RigaF24> calcolate, const std::vector<RigaF24>& ricordate);

inline constexpr const char* TestoTroppeRigheF24 =
    "Attenzione alcuni tributi non sono stati inseriti nel modello (numero di righe maggiore di dieci). Si consiglia "
    "di utilizzare il modello F24 standard";
inline constexpr const char* TestoSaldoNegativoF24 = "Impossibile stampare il modello F24 con un saldo finale negativo";

// Debits minus credits of all rows.
double SaldoFinaleF24(const std::vector<RigaF24>& righe);
// "Saldo finale:" box text: thousands separators, two decimals and a blank.
QString TestoSaldoFinaleF24(double saldo);

// The values of the page in the coordinate table's order: the slip twice, then the IBAN.
// `almenoUno` is set when the balance is above 0.
std::vector<ValorePosizione> CompilaPosizioniSemplificato(const AnagraficaF24& anagrafica, const std::vector<RigaF24>& righe,
                                                          bool& almenoUno);

// Whole part (with thousands separators) and the two decimals of an amount.
QString ParteInteraF24(double importo);
QString DecimaliF24(double importo);

// ---- Remembered rows (TRIBUTIF24) ----

// Key of a taxpayer's remembered rows: IDUNICO, negated for a past year's late payment.
inline qint64 SoggettoTributiF24(qint64 idSoggetto, bool ravvOpe) { return ravvOpe ? -idSoggetto : idSoggetto; }
std::vector<RigaF24> LeggiTributiF24(const Archivio& archivio, qint64 idSoggetto, int tipo);
// Replaces the taxpayer's rows of `tipo` with `righe`, in one transaction.
void ScriviTributiF24(const Archivio& archivio, qint64 idSoggetto, int tipo, const std::vector<RigaF24>& righe);
// The rows to remember after a print: the rows after the computed ones that have a
// section, then the remembered rows that did not fit.
std::vector<RigaF24> RigheDaRicordareF24(const RigheModelloSemplificato& modello);

// ---- The run ----

struct ArgomentiModelloF24Semplificato {
    int nTipo = F24Acconto;
    bool lSilent = false;
    bool lRavvOpe = false;
    db::Table* riepilogo = nullptr; // as for EseguiModelloF24
    db::Table* ravvope = nullptr;
    int nAnnoRavvOpeAcconto = 0;
    int nAnnoRavvOpeSaldo = 0;
    // Set when a State share of goods for sale was left out (silent runs tell nothing:
    // a group run tells once at its end).
    bool* quotaStataleBeniMerce = nullptr;
};

struct CorsaModelloF24Semplificato {
    const Archivio& archivio;
    db::Table& soggetti;
    ArgomentiModelloF24Semplificato argomenti;
    db::Table* documenti = nullptr;
    RigheModelloSemplificato modello;
    QString cResult;
    bool lAlmenoUno = false;

    qint64 idSoggetto() const;
    // Builds the rows (computed, remembered, empty); false when no row was computed.
    // Tells of more than ten rows, and, unless silent, of a State share of goods for
    // sale left out.
    bool PreparaRighe();
    // "Stampa": refuses a negative balance (message, false); otherwise prints, stores the
    // rows to remember and returns true.
    bool Stampa();
    RichiestaDocumento Documento() const;
};

// The review dialog (none: the rows are printed as built).
using DialogoF24Semplificato = std::function<void(CorsaModelloF24Semplificato& corsa)>;

// The simplified F24 entry routine for the taxpayer on the current row of `soggetti`.
QString EseguiModelloF24Semplificato(const Archivio& archivio, db::Table& soggetti,
                                     const ArgomentiModelloF24Semplificato& argomenti,
                                     const DialogoF24Semplificato& dialogo = {}, db::Table* documenti = nullptr);

} // namespace vx::f24
