#include "clock.h"
#include "data_folder.h"
#include "main_window.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("luanqishe"));
    QApplication::setApplicationDisplayName(QStringLiteral("栾栖舍/澄岭版"));
    // Without a pinned family Qt may pick Japanese glyph shapes for Chinese text.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);

    SystemClock clock;
    TDM dm(resolveDataFolder(), clock);
    if (Outcome o = dm.connect(); !o) {
        QMessageBox::warning(nullptr, QStringLiteral("提示信息"), o.message);
        return 1;
    }
    TfrmMain window(dm);
    window.show();
    return QApplication::exec();
}
