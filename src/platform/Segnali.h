#pragma once
#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace vx {

namespace segnali {

template <class F>
struct Catturato {
    std::exception_ptr* errore;
    F gestore;
    template <class... A>
        requires std::is_invocable_v<F&, A&&...>
    void operator()(A&&... a)
    {
        try {
            std::invoke(gestore, std::forward<A>(a)...);
        } catch (...) {
            if (!*errore)
                *errore = std::current_exception();
        }
    }
};

} // namespace segnali

// The way code below the windows reaches a handler from a signal: the handler's exception
// is kept in `errore` (the first one wins) for the code that runs the event loop to
// rethrow once the loop returns, so none escapes into the loop. The connection ends with
// `contesto`, as Qt's own does.
template <class Segnale, class Gestore>
QMetaObject::Connection CollegaInterno(const typename QtPrivate::FunctionPointer<Segnale>::Object* da, Segnale segnale,
                                       const QObject* contesto, std::exception_ptr& errore, Gestore gestore)
{
    return QObject::connect(da, segnale, contesto, segnali::Catturato<Gestore>{&errore, std::move(gestore)});
}

} // namespace vx
