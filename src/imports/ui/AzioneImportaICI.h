#pragma once

namespace vx {
class TMainForm;
}

namespace vx::imports {

// "Importazione dati da Quadrix.ICI": the folder of the ICI archive from the settings
// (the newest edition first) or, after asking, chosen by the user; every taxpayer of it
// imported with the progress window, which can stop the run between taxpayers.
void ActionImportaICIExecute(TMainForm& finestra);

// Gives the window's action its work.
void CollegaImportaICI(TMainForm& finestra);

} // namespace vx::imports
