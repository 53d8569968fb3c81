#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx {

// What a grid hands to the spreadsheet export: its exported (shown) columns in order and
// the display text of each cell.
struct DatiGrigliaEsportata {
    QString foglio;           // sheet name (the grid's export title)
    QStringList titoli;       // column headings
    QList<int> larghezze;     // column widths in pixels (0: the sheet's default)
    QList<int> colonneImporti; // money columns: positions among the exported columns
    int righe = 0;
    std::function<QString(int riga, int colonna)> testo;
};

// The number of a money text shown in the Italian format ("1.234,56", "-7", "");
// false when it is not a number (the cell then stays a text).
bool LeggiImportoGriglia(const QString& testo, double& valore);

// The file the export writes for the name chosen by the user: the same name with the
// extension replaced by ".xlsx" (added when there is none).
QString FileEsportazioneGriglia(const QString& scelto);

// Writes the grid as one sheet: headings in the first row, then one row per grid row;
// the money columns hold numbers with the currency format (two decimals, thousands
// separators), every other cell its text. Throws Errore.
void ScriviGrigliaXlsx(const QString& percorso, const DatiGrigliaEsportata& dati);

} // namespace vx
