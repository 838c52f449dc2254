#include "app_setup.h"
#include "clock.h"
#include "data_folder.h"
#include "help_window.h"
#include "login_dialog.h"
#include "main_window.h"
#include "message_box_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(icons);
    configureApplication(app);

    SystemClock clock;
    TDM dm(resolveDataFolder(), clock);
    MessageBoxPrompt prompt;
    TfrmMain window(dm, prompt);
    prompt.setParentWidget(&window);
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();

    QTimer::singleShot(0, &window, [&] {
        TLoadForm login(dm, prompt, &window);
        QObject::connect(&login, &TLoadForm::helpRequested, &login,
                         [&login](const QString& topic) { showHelp(&login, topic); });
        if (login.exec() != QDialog::Accepted) {
            QApplication::quit();
            return;
        }
        dm.loadRegionTable();
        window.enterSession(login.counters());
        if (!dm.settings().cs.iszc)
            window.openBasicSettings();
    });
    return QApplication::exec();
}
