#include <QCoreApplication>
#include <gtest/gtest.h>

#include <ctime>

// Core tests need an application object for Qt's plugins (the SQLite driver).
int main(int argc, char** argv) {
    // Results must not depend on the machine's zone, locale or display.
    qputenv("TZ", "Asia/Shanghai");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tzset();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
