#include "app_setup.h"
#include "clock.h"
#include "data_folder.h"
#include "data_folder_guard.h"
#include "folder_lock.h"
#include "help_window.h"
#include "login_dialog.h"
#include "main_window.h"
#include "message_box_prompt.h"
#include "network_folder.h"
#include "private_files.h"
#include "tdm.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QTimer>

namespace {

// QApplication::exec()'s code for "log in again": the settings of a new
// installation were saved and take effect in a new session.
constexpr int kLoginAgain = 0x4c51;

// One session: a data module reading the settings, the main window and the
// login. Returns the event loop's code.
int runSession(const QString& folder, SystemClock& clock, MessageBoxPrompt& prompt) {
    TDM dm(folder, clock);
    TfrmMain window(dm, prompt);
    prompt.setParentWidget(&window);
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();
    QObject::connect(&window, &TfrmMain::loginAgainRequested, &window,
                     [] { QApplication::exit(kLoginAgain); });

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
        window.backupAtStart();
        if (!dm.settings().cs.iszc)
            window.openFirstStartSettings();
    });
    const int code = QApplication::exec();
    prompt.setParentWidget(nullptr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    createPrivateFilesFromNowOn();
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(icons);
    configureApplication(app);

    MessageBoxPrompt prompt;
    const QString folder = resolveDataFolder();
    // Held until the program ends; a second copy on this folder stops here.
    FolderLock lock(folder);
    if (Outcome claimed = claimDataFolder(lock, folder); !claimed) {
        qWarning().noquote() << claimed.message; // for a start from a terminal too
        prompt.warning(claimed.message);
        return 1;
    }
    if (const QString shared = network_folder::warning(folder); !shared.isEmpty())
        prompt.warning(shared);

    SystemClock clock;
    int code = 0;
    do
        code = runSession(folder, clock, prompt);
    while (code == kLoginAgain);
    return code;
}
