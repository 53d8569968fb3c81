#pragma once
#include <QApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace vx::test {

// Runs `f` on the modal window of type T once it shows (looked for every 10 ms, for
// about two seconds; then the test fails).
template <class T>
void QuandoAppare(std::function<void(T*)> f, int tentativi = 200)
{
    QTimer::singleShot(10, [f, tentativi] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            f(w);
            return;
        }
        if (tentativi > 0)
            QuandoAppare<T>(f, tentativi - 1);
        else
            ADD_FAILURE() << "no window";
    });
}

} // namespace vx::test
