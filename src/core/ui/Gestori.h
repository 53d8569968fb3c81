#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

namespace vx {

// Runs the work of a GUI handler (slot, event handler, action). An error is caught here
// and shown with MostraErrore; nothing goes on into the event loop. True when the work
// ended without error.
bool EseguiGestore(const std::function<void()>& lavoro) noexcept;

// Shows the error being handled with MostraErrore; called only inside a catch block.
void MostraErroreInCorso() noexcept;

// Shows an error box, never throwing (used where a failing box must not stop the caller).
void MostraErroreSicuro(const QString& testo) noexcept;

namespace gestori {

// A member function of an object, callable with the arguments it takes.
template <class Oggetto, class Metodo>
struct Membro {
    Oggetto* oggetto;
    Metodo metodo;
    template <class... A>
    auto operator()(A&&... a) const -> decltype(std::invoke(metodo, oggetto, std::forward<A>(a)...))
    {
        return std::invoke(metodo, oggetto, std::forward<A>(a)...);
    }
};

// A slot run through EseguiGestore. The call operator takes the signal's arguments the
// handler can take, so Qt passes it as many as it would pass the handler itself.
template <class F>
struct Protetto {
    F gestore;
    template <class... A>
        requires std::is_invocable_v<F&, A&&...>
    void operator()(A&&... a)
    {
        EseguiGestore([&] { std::invoke(gestore, std::forward<A>(a)...); });
    }
};

} // namespace gestori

// The one way a signal reaches a handler: QObject::connect with the handler (a lambda, a
// function object or a member function of `contesto`) run through EseguiGestore. The
// connection ends with `contesto`, as Qt's own does.
template <class Segnale, class Contesto, class Gestore>
QMetaObject::Connection Collega(const typename QtPrivate::FunctionPointer<Segnale>::Object* da, Segnale segnale, Contesto* contesto, Gestore gestore,
                                Qt::ConnectionType tipo = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<Gestore>) {
        using Chiamata = gestori::Membro<Contesto, Gestore>;
        return QObject::connect(da, segnale, contesto, gestori::Protetto<Chiamata>{Chiamata{contesto, gestore}}, tipo);
    } else {
        return QObject::connect(da, segnale, contesto, gestori::Protetto<Gestore>{std::move(gestore)}, tipo);
    }
}

} // namespace vx
