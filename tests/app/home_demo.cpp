// The main window with its home page over a data folder (a demo folder made by
// `luanqishe-cli demo`), for looking at it under a real display:
// home_demo DIR [page] [out.png] signs in as system, shows the page (0-6) and,
// given a file, saves a picture of the window and exits.
#include "app_setup.h"
#include "clock.h"
#include "home_page.h"
#include "login_service.h"
#include "main_window.h"
#include "message_box_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    configureApplication(app);
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const int page = argc > 2 ? atoi(argv[2]) : 0;
    const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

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
    if (!out.isEmpty())
        QTimer::singleShot(1200, &window, [&window, out] {
            window.grab().save(out);
            QApplication::quit();
        });
    return QApplication::exec();
}
