#include "clock.h"
#include "data_folder.h"
#include "help_window.h"
#include "login_dialog.h"
#include "main_window.h"
#include "message_box_prompt.h"
#include "system_settings_window.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(icons);
    QApplication::setApplicationName(QStringLiteral("luanqishe"));
    QApplication::setApplicationDisplayName(QStringLiteral("栾栖舍/澄岭版"));
    // Without a pinned family Qt may pick Japanese glyph shapes for Chinese text.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);

    SystemClock clock;
    TDM dm(resolveDataFolder(), clock);
    MessageBoxPrompt prompt;
    TfrmMain window(dm, prompt);
    prompt.setParentWidget(&window);
    window.setGeometry(window.screen()->availableGeometry());
    window.showMaximized();

    int result = 0;
    QTimer::singleShot(0, &window, [&] {
        TLoadForm login(dm, prompt, &window);
        QObject::connect(&login, &TLoadForm::helpRequested, &login,
                         [&login](const QString& topic) { showHelp(&login, topic); });
        if (login.exec() != QDialog::Accepted) {
            result = 0;
            QApplication::quit();
            return;
        }
        dm.loadRegionTable();
        window.enterSession(login.counters());
        if (!dm.settings().cs.iszc) {
            auto* settings = new TfrmSystem2(dm, prompt, &window);
            QObject::connect(settings, &TfrmSystem2::quitRequested, qApp, &QApplication::quit,
                             Qt::QueuedConnection);
            window.showModal(settings);
        }
    });
    const int code = QApplication::exec();
    return result != 0 ? result : code;
}
