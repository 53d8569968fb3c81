#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace vx {
class TMainForm;
}

namespace vx::imports {

// Chooses the survey PDF ("Documento PDF|*.PDF"); empty when cancelled.
using SceltaVisura = std::function<QString(QWidget* parent)>;

// The import of a survey file into the window's current taxpayer: the properties grid's
// handlers stay detached meanwhile, the grid is re-read and its last row shown after
// (also when the import fails). True when properties were written.
bool ImportaVisuraFinestra(TMainForm& finestra, const QString& file, bool silenzioso);

// "Importazione immobili da visura catastale ...": chooses the file, imports it with the
// outcome notice and leaves only the focused property selected.
void ActionImportaVisuraPDFExecute(TMainForm& finestra, const SceltaVisura& scelta = {});

// The action's work, and PDF files dropped on the properties grid imported silently.
void CollegaImportaVisura(TMainForm& finestra);

} // namespace vx::imports
