#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

namespace vx {

// State of the lock keys as the platform gives it; `noto` is false where it gives none.
struct BlocchiTastiera {
    bool noto = false;
    bool maiuscole = false;
    bool numeri = false;
    bool scorrimento = false;
};

// The lock keys read from the platform: the X11 keyboard indicators; nothing elsewhere
// (offscreen, Wayland).
BlocchiTastiera LeggiBlocchiTastiera();

// Status panel of the keyboard state: "MAIU", "NUM", "SCRL" (dimmed while off, and while
// the platform does not tell) and "INS"/"OVR", which the Insert key switches.
class PannelloTastiera : public QWidget {
    Q_OBJECT
public:
    explicit PannelloTastiera(QWidget* parent = nullptr);
    ~PannelloTastiera() override;

    // Where the lock states come from (LeggiBlocchiTastiera unless replaced).
    std::function<BlocchiTastiera()> lettura;

    bool sovrascrittura() const { return m_sovrascrittura; }
    QLabel* didascalia(int n) const; // 0 MAIU, 1 NUM, 2 SCRL, 3 INS/OVR
    // Reads the lock keys again and shows them.
    void aggiorna();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QLabel* m_etichette[4] = {};
    QTimer* m_timer = nullptr;
    bool m_sovrascrittura = false;
};

} // namespace vx
