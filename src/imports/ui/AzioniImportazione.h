#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace vx {
class TMainForm;
}

namespace vx::imports {

// The open dialog of "Importazione dati da ZE.M.S. ..." (folder to start in); "" when
// cancelled. Tests set their own; none set: the desktop's file dialog.
using SceltaFileZems = std::function<QString(QWidget* parent, const QString& cartella)>;
void ImpostaSceltaFileZems(SceltaFileZems scelta);

// "Importazione dati da ZE.M.S. ...": a file of the sibling product imported as a new
// taxpayer with its properties, or, from the properties page, as properties of the
// current taxpayer; the new taxpayer becomes the selected row.
void ActionImportaZEMSExecute(TMainForm& finestra);

// Gives the window's import actions their work.
void CollegaImportazioni(TMainForm& finestra);

} // namespace vx::imports
