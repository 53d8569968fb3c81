#pragma once
#include <QString>

class QWidget;

namespace vx {

// The program's own look ("VexBlue2015"): a Qt style sheet of ours, blue and white.
inline constexpr const char* NomeSkin = "VexBlue2015";
QString FoglioStileSkin();

// Puts the program's look on a window and the dialogs it owns (useSkin) or takes it off.
void ApplicaSkin(QWidget* finestra, bool useSkin);

} // namespace vx
