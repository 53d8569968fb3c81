/*
 * Routes each event through a catch-all, so an exception leaving a handler is shown and notify
 * returns false.
 */
#include "Applicazione.h"

#include "core/ui/Gestori.h"

namespace vx {

Applicazione::Applicazione(int& argc, char** argv) : QApplication(argc, argv) {}

bool Applicazione::notify(QObject* destinatario, QEvent* evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (...) {
        MostraErroreInCorso();
    }
    return false;
}

} // namespace vx
