#pragma once
#include "core/Archivio.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace vx {

namespace db {
class Table;
}

// The late-payment correction of the summary rows a pass completes.
class RicalcoloRavvedimento {
public:
    virtual ~RicalcoloRavvedimento() = default;
    // `riepilogo` is positioned on a RIEPILOGO row of the taxpayer whose amounts are
    // complete and written; it may edit and post the row.
    virtual void RicalcolaRavvedimento(db::Table& riepilogo, qint64 idSoggetto) = 0;
};

// The yearly IMU computation of one taxpayer, GUI-free, on the databases of an archive:
// IMMOBILI, PROVENIENZA and UTILIZZO of the data folder, COMUNI and ALIQUOTE of the system
// folder, RIEPILOGO and DETTAGLIORIEPILOGO of the in-memory database.
//
// CalcolaIMU2021(true) is the first-instalment pass (acconto), CalcolaIMU2021(false) the
// second (saldo). The second relies on what the last first pass stored in IMMOBILI
// (ACCONTOm, TIPOACCm, IMPOSTA1, IMPOSTAESENTE1, DETRAZIONIUTILIZZATEPRIMO), so callers
// that need both run the first, then the second, inside one transaction of their own so
// that both are one durable commit. A pass reads the taxpayer's rows once, computes, and
// writes the columns whose values change and the taxpayer's summary rows, in one
// transaction over the data folder and the in-memory database: it returns the warnings
// text (lines "- ..." separated by CR LF, empty when there is nothing to report) only once
// that is committed. A failure rolls the whole pass back and propagates.
class CalcoloIMU2021 {
public:
    // Cursors of the caller (the main window's) to keep in step: after a pass RIEPILOGO is
    // ranged on the taxpayer and on its first row, DETTAGLIORIEPILOGO has no range. Each may
    // be left null. IMMOBILI gives the order of the properties (its current index).
    struct Tabelle {
        db::Table* immobili = nullptr;
        db::Table* riepilogo = nullptr;
        db::Table* dettaglio = nullptr;
    };

    explicit CalcoloIMU2021(const Archivio& archivio);
    CalcoloIMU2021(const Archivio& archivio, const Tabelle& esterne, RicalcoloRavvedimento* ravvedimento = nullptr);
    ~CalcoloIMU2021();
    CalcoloIMU2021(const CalcoloIMU2021&) = delete;
    CalcoloIMU2021& operator=(const CalcoloIMU2021&) = delete;

    // The taxpayer (SOGGETTI.IDUNICO) the passes compute; 0 = none (a pass then computes
    // nothing and reports nothing).
    void ImpostaSoggetto(qint64 idSoggetto);
    qint64 Soggetto() const;

    QString CalcolaIMU2021(bool lAcconto);

    // Both passes for each taxpayer in turn, committed every `blocco` taxpayers. After each
    // taxpayer `prosegui` is told how many are done; when it returns false the run stops
    // once the taxpayers done are committed. Returns how many taxpayers were computed and
    // committed; a failure rolls back only the block it happened in.
    int CalcolaSoggetti(const std::vector<qint64>& soggetti, int blocco = 200, const std::function<bool(int)>& prosegui = {});

    // Missing-rate lines of the last pass ("Comune di ...: aliquota non presente in
    // archivio").
    const QString& cErroriPerAliquoteMancanti() const;

    // Not owned; nullptr: no late-payment correction.
    void ImpostaRavvedimento(RicalcoloRavvedimento* ravvedimento);

    // Cursors on the tables (the caller's, or the engine's own); RIEPILOGO is ranged on
    // the taxpayer and on its first row.
    db::Table& Immobili();
    db::Table& Riepilogo();
    db::Table& Dettaglio();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vx
