/*
 * Shows the keyboard state as four captions and refreshes them from three sources: a one-second
 * timer, key releases seen by an application-wide event filter, and activation of the application.
 * A refresh asks the replaceable `lettura` for the lock keys, while the insert/overwrite mode is
 * the panel's own state, flipped in the filter. The X11 reader stands at the end, behind its own
 * includes.
 */
#include "core/ui/PannelloTastiera.h"
#include "core/ui/Gestori.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>


namespace vx {

PannelloTastiera::PannelloTastiera(QWidget* parent) : QWidget(parent), lettura(LeggiBlocchiTastiera)
{
    setObjectName(QStringLiteral("PannelloTastiera"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    const char* nomi[] = {"MAIU", "NUM", "SCRL", "INS"};
    for (int i = 0; i < 4; ++i) {
        m_etichette[i] = new QLabel(QString::fromLatin1(nomi[i]), this);
        h->addWidget(m_etichette[i]);
    }
    // the widest caption of the last one, so that the panel does not move
    m_etichette[3]->setMinimumWidth(std::max(fontMetrics().horizontalAdvance(QStringLiteral("INS")),
                                             fontMetrics().horizontalAdvance(QStringLiteral("OVR"))));
    qApp->installEventFilter(this);
    // a lock key may change while another program has the keyboard
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    Collega(m_timer, &QTimer::timeout, this, &PannelloTastiera::aggiorna);
    m_timer->start();
    aggiorna();
}

PannelloTastiera::~PannelloTastiera()
{
    // The application object can be gone before the panel, and qApp is then null.
    if (qApp)
        qApp->removeEventFilter(this);
}

QLabel* PannelloTastiera::didascalia(int n) const
{
    return n >= 0 && n < 4 ? m_etichette[n] : nullptr;
}

void PannelloTastiera::aggiorna()
{
    // An empty `lettura` counts as an unknown state: the three lock captions are dimmed and get
    // the tooltip.
    const BlocchiTastiera b = lettura ? lettura() : BlocchiTastiera{};
    const bool stati[] = {b.maiuscole, b.numeri, b.scorrimento};
    const QString nota = b.noto ? QString() : QStringLiteral("Stato non disponibile su questa piattaforma");
    for (int i = 0; i < 3; ++i) {
        m_etichette[i]->setEnabled(b.noto && stati[i]);
        m_etichette[i]->setToolTip(nota);
    }
    m_etichette[3]->setText(m_sovrascrittura ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

bool PannelloTastiera::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyRelease && oggetto->isWidgetType()) {
        auto* e = static_cast<QKeyEvent*>(evento);
        // A held key sends repeated releases, which are skipped. An unaccepted key event also
        // travels on to the parent widgets and the filter sees each delivery, so the comparison
        // with the focus widget lets one press switch the mode once.
        if (!e->isAutoRepeat()) {
            // Ctrl+Ins and Shift+Ins are the record actions: only the key alone switches
            if (e->key() == Qt::Key_Insert && !(e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
                && oggetto == (QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow()))
                m_sovrascrittura = !m_sovrascrittura;
            if (e->key() == Qt::Key_Insert || e->key() == Qt::Key_CapsLock || e->key() == Qt::Key_NumLock
                || e->key() == Qt::Key_ScrollLock)
                aggiorna();
        }
    } else if (evento->type() == QEvent::ApplicationActivate && oggetto == qApp) {
        aggiorna();
    }
    // False passes the event on to its receiver; the panel just watches.
    return false;
}

} // namespace vx

// Last: the X11 headers define macros (KeyRelease, None, Bool...) that clash with Qt's names.
#ifdef VX_CON_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#endif

namespace vx {

BlocchiTastiera LeggiBlocchiTastiera()
{
    BlocchiTastiera b;
#ifdef VX_CON_X11
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* d = x11 ? x11->display() : nullptr;
    if (!d)
        return b;
    // With True, XInternAtom looks up an existing name without creating it. On failure `stato`
    // keeps its value.
    const auto acceso = [d](const char* nome, bool& stato) {
        Bool on = False;
        const Atom a = XInternAtom(d, nome, True);
        if (a == None || !XkbGetNamedIndicator(d, a, nullptr, &on, nullptr, nullptr))
            return false;
        stato = on;
        return true;
    };
    b.noto = acceso("Caps Lock", b.maiuscole);
    // The call stands before `&&` so that Num Lock is read even when Caps Lock was not found;
    // `noto` needs both.
    b.noto = acceso("Num Lock", b.numeri) && b.noto;
    acceso("Scroll Lock", b.scorrimento); // many keyboards have no such light
#endif
    return b;
}

} // namespace vx
