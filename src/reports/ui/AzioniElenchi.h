#pragma once

namespace vx {

class TMainForm;

// Gives the main window's actions their work: the property worksheets, the taxpayer
// lists and the documents-register report.
void CollegaStampeElenchi(TMainForm& finestra);

} // namespace vx
