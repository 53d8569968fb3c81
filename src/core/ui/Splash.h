#pragma once
#include <QPixmap>
#include <QSplashScreen>

namespace vx {

// The picture shown while the program starts (drawn, no image files).
QPixmap ImmagineSplash();

// The splash screen: shown at start, closed after `durataMs` or when a start-up step
// opens a dialog.
class Splash : public QSplashScreen {
    Q_OBJECT
public:
    explicit Splash(int durataMs = 2000);
    void nascondi();
};

} // namespace vx
