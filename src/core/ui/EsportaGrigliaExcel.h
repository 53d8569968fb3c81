#pragma once
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace vx {

class Griglia;
class TMainForm;

// The save dialog of the export: the chosen file name for a proposed one, or an empty
// text when the user cancels.
using SceltaFileEsportazione = std::function<QString(QWidget* parent, const QString& proposto)>;

// Sets the save dialog in use (empty: the standard file dialog again).
void ImpostaSceltaFileEsportazione(SceltaFileEsportazione scelta);

// The export title of the main window's grids ("Elenco soggetti"...); empty for others.
QString TitoloEsportazioneGriglia(const Griglia& griglia);

// Money columns of a grid: the shown columns bound to a decimal field, as positions among
// the shown columns (the exported sheet's columns), in column order.
QList<int> ColonneImportiGriglia(const Griglia& griglia);

// "Esporta in formato Excel ...": asks for the file (proposed: TempPath + the grid's
// title), writes the grid's shown columns and all its rows to the .xlsx of that name and
// opens it. The file is not registered. Cancelling writes and opens nothing; after an
// error the file written so far (if any) is still opened and the error goes on.
void EsportaGrigliaExcel(Griglia& griglia, const QString& tempPath, QWidget* parent = nullptr);

// Gives the main window's action its work: the export of the active page's grid
// (taxpayers, properties, the two summaries); other pages: nothing.
void CollegaEsportaGriglia(TMainForm& finestra);

} // namespace vx
