#pragma once
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vx::test {

// Shows `w` and waits until it is on screen, its pending events run.
inline void Mostra(QWidget& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
}

} // namespace vx::test
