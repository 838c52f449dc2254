#include <QApplication>
#include <gtest/gtest.h>

#include <ctime>

// Window tests need a widget application; the platform is offscreen under CTest.
// A suite built with LQS_TEST_SCREEN gets the offscreen screen that file
// describes, so that window sizes are measured against a real screen size.
int main(int argc, char** argv) {
    // Results must not depend on the machine's zone, locale or display.
    qputenv("TZ", "Asia/Shanghai");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
#ifdef LQS_TEST_SCREEN
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LQS_TEST_SCREEN);
#else
    if (platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    tzset();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
