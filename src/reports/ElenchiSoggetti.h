#pragma once
#include "platform/report/Report.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vx {

class Archivio;
class InterfacciaCalcolo;

namespace db {
class Table;
}

// ---- Taxpayer list and municipalities in use ----

// The taxpayers of `soggetti` as it is open (its order, range and filter), with their
// personal data; the table is back on its row afterwards and its after-scroll handler
// does not run.
report::Documento ElencoSoggetti(db::Table& soggetti);

// Every municipality named by a property of the archive, in name order, with its rates
// for 2021 and 2020.
report::Documento ElencoComuni(const Archivio& archivio);

// "Elenco soggetti.PDF" (or "Elenco comuni.PDF" with lStampaComuni) in TempPath, opened,
// not registered. Returns the file.
QString EseguiStampaElencoSoggetti(const Archivio& archivio, db::Table& soggetti, bool lStampaComuni);

// ---- Taxpayer list with amounts ----

struct ImportiSoggetto {
    QString codiceFiscale;
    QString nominativo; // COGNOME-RAGSOC + " " + NOME
    double acconto = 0, saldo = 0, totale = 0;
};

// Progress after each taxpayer (done, of all); false stops the run.
using ProgressoElenco = std::function<bool(int fatti, int totale)>;

// Runs both passes of the computation for every taxpayer of `soggetti` (its order) and
// sums its summary rows; only taxpayers whose year total is above 0 are kept. The
// taxpayer table is back on its row afterwards (after-scroll handler not run), the summary
// ranged on that taxpayer again. Empty optional when the progress stopped the run.
std::optional<std::vector<ImportiSoggetto>> CalcolaImportiSoggetti(db::Table& soggetti, db::Table& riepilogo,
                                                                   InterfacciaCalcolo& calcolo,
                                                                   const ProgressoElenco& progresso = {});

// The amounts in the given order, or by fiscal code (a plain byte order, ties keeping the
// computation's order), with grand totals.
report::Documento ElencoSoggettiImporti(std::vector<ImportiSoggetto> importi, bool lOrdinatiPerCF);

// The whole run: amounts (the progress window shows the taxpayers and can stop the run:
// then nothing is written and the result is empty), then "Elenco soggetti (con
// importi).PDF" in TempPath, opened, not registered.
QString EseguiStampaElencoSoggettiImporti(const Archivio& archivio, db::Table& soggetti, db::Table& riepilogo,
                                          InterfacciaCalcolo& calcolo, bool lOrdinatiPerCF);

} // namespace vx
