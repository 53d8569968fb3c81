#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace vx {

namespace db {
class Table;
}

// The yearly IMU computation of one taxpayer, GUI-free. It holds its open tables: IMMOBILI
// (ranged on the taxpayer during a pass), PROVENIENZA, UTILIZZO, COMUNI, ALIQUOTE,
// RIEPILOGO and DETTAGLIORIEPILOGO.
//
// CalcolaIMU2021(true) is the first-instalment pass (acconto), CalcolaIMU2021(false) the
// second (saldo). The second relies on what the last first pass stored in IMMOBILI
// (ACCONTOm, TIPOACCm, IMPOSTA1, IMPOSTAESENTE1, DETRAZIONIUTILIZZATEPRIMO), so callers
// that need both run the first, then the second. Each pass rewrites the monthly and
// yearly columns of the taxpayer's properties and rebuilds the taxpayer's RIEPILOGO and
// DETTAGLIORIEPILOGO rows; it returns the warnings text (lines "- ..." separated by
// CR LF, empty when there is nothing to report). Database errors propagate after the
// tables have been put back; the rows already written stay written.
class CalcoloIMU2021 {
public:
    // Tables of the caller (the main window's) that the computation should work on
    // instead of opening its own: IMMOBILI of DataPath on its primary index, RIEPILOGO
    // and DETTAGLIORIEPILOGO of "MEMORY". Each may be left null.
    struct Tabelle {
        db::Table* immobili = nullptr;
        db::Table* riepilogo = nullptr;
        db::Table* dettaglio = nullptr;
    };

    // Opens the tables of DataPath and SystemPath; creates the summary tables in "MEMORY"
    // when they are missing.
    CalcoloIMU2021();
    explicit CalcoloIMU2021(const Tabelle& esterne);
    ~CalcoloIMU2021();
    CalcoloIMU2021(const CalcoloIMU2021&) = delete;
    CalcoloIMU2021& operator=(const CalcoloIMU2021&) = delete;

    // The taxpayer (SOGGETTI.IDUNICO) the passes compute; 0 = none (a pass then reports
    // only what the rate lookups left).
    void ImpostaSoggetto(qint64 idSoggetto);
    qint64 Soggetto() const;

    QString CalcolaIMU2021(bool lAcconto);

    // Missing-rate lines of the last pass ("Comune di ...: aliquota non presente in
    // archivio"), emptied at the start of each pass.
    QString cErroriPerAliquoteMancanti;

    // Late-payment correction of a summary row, called for every RIEPILOGO row of the
    // taxpayer once its amounts are complete and posted, with the table positioned on it;
    // it may edit and post the row. Does nothing when empty.
    std::function<void(db::Table& riepilogo, qint64 idSoggetto)> RicalcolaRavvedimento;

    db::Table& Immobili();
    db::Table& Riepilogo();
    db::Table& Dettaglio();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vx
