#pragma once
#include <QString>
#include <functional>

namespace vx {

// Runs the work of a GUI handler (slot, event handler, action). An error is caught here
// and shown with MostraErrore; nothing goes on into the event loop. True when the work
// ended without error.
bool EseguiGestore(const std::function<void()>& lavoro) noexcept;

// Shows an error box, never throwing (used where a failing box must not stop the caller).
void MostraErroreSicuro(const QString& testo) noexcept;

} // namespace vx
