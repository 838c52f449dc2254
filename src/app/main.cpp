#include "clock.h"
#include "data_folder.h"
#include "login_dialog.h"
#include "main_window.h"
#include "message_box_prompt.h"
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
        if (login.exec() != QDialog::Accepted) {
            result = 0;
            QApplication::quit();
            return;
        }
        dm.loadRegionTable();
        window.enterSession(login.counters());
    });
    const int code = QApplication::exec();
    return result != 0 ? result : code;
}
