#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Shows a window and makes it the active one, so focus moves as it would for a user.
inline void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Runs the event loop until the condition holds (QTRY_* does not report to GoogleTest).
template <typename Condition> bool eventually(Condition condition) {
    return QTest::qWaitFor(condition, 2000);
}
