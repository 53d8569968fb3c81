#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

namespace vx {

namespace db {
class Table;
}

// Late-payment correction ("ravvedimento operoso"): sanction and interest of every item
// and instalment marked for correction, from the amounts due of a RIEPILOGO row and the
// dates, paid amounts and flags of the RAVVOPE row of the same taxpayer and municipality.

inline constexpr int NumeroVociRavvedimento = 11;

// Default due dates of the two instalments.
QDate ScadenzaAccontoPredefinita(); // 16/06/2021
QDate ScadenzaSaldoPredefinita();   // 16/12/2021

// Field stem of item `voce` (0..10, processing order) for instalment k (1 or 2): "AP1",
// "FR1", "TA1-COMUNE", "TA1-STATO", ... "BM1-COMUNE".
QString StemVoceRavvedimento(int k, int voce);
// F24 tax code of item `voce` ("3912"...).
QString CodiceTributoVoceRavvedimento(int voce);
// The State shares (TA, AF, AL, UP "-STATO") always earn the legal interest.
bool VoceQuotaStatale(int voce);

// Legal interest factor for the days after `scadenza` up to `versamento` included: the
// sum over the periods of the legal rates of rate / 100 x days in the period / 365.
double FattoreInteressiLegali(const QDate& scadenza, const QDate& versamento);
// Sanction as a fraction of the missing amount, for `giorni` days of delay from
// `scadenza`, corrected on `versamento`.
double FrazioneSanzione(int giorni, const QDate& scadenza, const QDate& versamento);
// " € a x b% + € a x c% =": a missing amount, b sanction and c interest in percent.
QString TestoCalcoloRavvedimento(double mancante, double sanzione, double interesse);

// Inputs of one correction (what the engine reads from RIEPILOGO and RAVVOPE).
struct VoceDaRavvedere {
    double dovuto = 0;  // stem + "_NR" of RIEPILOGO
    double versato = 0; // stem + "_IMPVER" of RAVVOPE
    bool attiva = false; // stem + "_RAVVOPE" of RAVVOPE
};

struct DatiRavvedimento {
    QDate dataRavvedimento;           // ACCONTO_DDIVER, for both instalments
    std::array<QDate, 2> scadenze;    // acconto, saldo
    double aliquotaComunale = 0;      // ACCONTO_ALIQUOTAINT_2014, percent a year; 0 = legal rates
    std::array<std::array<VoceDaRavvedere, NumeroVociRavvedimento>, 2> voci; // [k - 1][voce]
};

struct EsitoVoce {
    bool calcolata = false; // false: skipped (sanction 0, text left as it was)
    double mancante = 0;    // M
    double sanzione = 0;    // S
    double interesse = 0;   // F
    double sanzioniInteressi = 0; // M x S + M x F, not rounded
    QString calcolo;        // the _SANZINT_CALCOLO text
};

struct EsitoRavvedimento {
    std::array<std::array<EsitoVoce, NumeroVociRavvedimento>, 2> voci; // [k - 1][voce]
};

EsitoRavvedimento CalcolaRavvedimento(const DatiRavvedimento& dati);

// Works on the current row of `riepilogo` and on the `ravvope` row of (idSoggetto, COMUNE
// of that row). Without such a row nothing is written. Otherwise every _SANZINT of the
// row is set to 0 and those of the items to correct computed, with their _SANZINT_CALCOLO
// texts; the row is left in edit state, not posted. `ravvope` may be moved to that row.
void CalcolaRavvedimento(db::Table& ravvope, db::Table& riepilogo, int idSoggetto, const QDate& scadenzaAcconto,
                         const QDate& scadenzaSaldo);

// Due date stored in a RAVVOPE field (ACCONTO_DDISCA, SALDO_DDISCA), or the default one
// when the field is empty or not positive.
QDate ScadenzaRavvedimento(db::Table& ravvope, int k);
// A stored date counts: not null and after day 0 of the classic date serial.
bool DataImpostata(const QDate& data);

// Fields of RAVVOPE whose change recomputes the correction: ACCONTO_DDIVER, the municipal
// interest rate, the paid amounts and the correction flags (not STAMPACONSALDO).
QStringList CampiRicalcoloRavvedimento();

// Moves `ravvope` to the row of (idSoggetto, comune), leaving it where it is when it is
// already there (a pending edit of that row is kept). False when there is none.
bool PosizionaRavvedimento(db::Table& ravvope, int idSoggetto, const QString& comune);

// Moves `ravvope` to the row of (idSoggetto, comune) and, when missing, appends and posts
// one with STAMPACONSALDO on and no municipal interest rate. True when a row was added.
// Change handlers of RAVVOPE are detached while it writes.
bool AssicuraRigaRavvedimento(db::Table& ravvope, int idSoggetto, const QString& comune);

// Refreshes the correction of the current RIEPILOGO row (the computation calls it for each
// row it completes, before posting): detaches the change handlers of RAVVOPE, takes the
// due dates of the taxpayer's RAVVOPE row for the municipality, runs CalcolaRavvedimento
// and attaches the handlers again, also when it fails.
void RicalcolaRavvedimento(db::Table& ravvope, db::Table& riepilogo, int idSoggetto);

} // namespace vx
