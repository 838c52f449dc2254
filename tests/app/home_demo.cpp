// The main window with its home page over a data folder (a demo folder made by
// `luanqishe-cli demo`), for looking at it under a real display:
// home_demo DIR [page] [out.png] [action] signs in as system, shows the page
// (0-6) and, given a file, saves a picture of the window and exits. Given an
// action ("act_stat_mx"), the picture is of the whole screen with the window
// that action opens (xvfb-run -a -s "-screen 0 1366x768x24" for a laptop's).
#include "app_setup.h"
#include "clock.h"
#include "dispatcher.h"
#include "home_page.h"
#include "login_service.h"
#include "main_window.h"
#include "message_box_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    configureApplication(app);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int page = argc > 2 ? atoi(argv[2]) : 0;
    const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString action = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();

    SystemClock clock;
    TDM dm(dir, clock);
    const LoginAttempt login =
        attemptLogin(dm, QStringLiteral("system"), qEnvironmentVariable("LUANQISHE_PASSWORD"));
    if (!login.outcome.ok)
        return 1;
    MessageBoxPrompt prompt;
    TfrmMain window(dm, prompt);
    window.resize(1366, 740);
    window.show();
    window.enterSession(login.counters);
    window.homePage()->showPage(static_cast<TfrmMain_tp::Page>(page));
    if (!action.isEmpty()) {
        QTimer::singleShot(300, &window,
                           [&window, action] { window.dispatcher().dispatch(action); });
        QTimer::singleShot(1500, &window, [out] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(out);
            QApplication::exit(0); // the modal window's loop too
        });
    } else if (!out.isEmpty()) {
        QTimer::singleShot(1200, &window, [&window, out] {
            window.grab().save(out);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
