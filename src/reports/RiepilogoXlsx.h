#pragma once
#include "platform/xlsx/Xlsx.h"

#include <QString>

namespace vx {

class Archivio;

namespace db {
class Table;
}

// The tables the payment summary reads: the current taxpayer, its properties (ranged on
// it), the computation's summary rows (from the current one on) with their detail, and the
// municipalities.
struct TabelleRiepilogoXlsx {
    db::Table& soggetti;
    db::Table& immobili;
    db::Table& riepilogo;
    db::Table& dettaglio;
    db::Table& comuni;
};

// The payment summary of one instalment as a workbook: "Elenco immobili", "Dettaglio
// mensile" (when a property of the taxpayer needs a monthly table) and "Riepilogo dei
// versamenti". The tables are left on the rows they were on.
xlsx::Cartella CostruisciRiepilogoXlsx(TabelleRiepilogoXlsx& tabelle, bool lAcconto);

// Writes the summary as "RIEPILOGO VERSAMENTI - ACCONTO 2021.XLSX" (or SALDO) in the
// taxpayer's documents folder, opens it and registers it (kind 3). Returns the file.
QString EsportaExcelRiepilogo(const Archivio& archivio, TabelleRiepilogoXlsx& tabelle, bool lAcconto,
                              db::Table* documenti = nullptr);

} // namespace vx
