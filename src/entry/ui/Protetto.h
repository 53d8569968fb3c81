#pragma once
#include "platform/Errors.h"
#include "platform/Messaggi.h"

#include <exception>

namespace vx {

// Runs a user command; its errors end in the standard error box, never in the event loop.
// True when it ran to its end.
template <class F>
bool Protetto(F&& f)
{
    try {
        f();
        return true;
    } catch (const Errore& e) {
        MostraErrore(e.messaggio());
    } catch (const std::exception& e) {
        MostraErrore(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace vx
