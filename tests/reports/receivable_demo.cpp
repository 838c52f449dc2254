// The receivable table over a demo data folder, for looking at it under a
// real display: receivable_demo DIR [out.png] (DIR made by `luanqishe-cli demo`)
// runs the analysis for today and, given a file, saves a picture and exits.
#include "clock.h"
#include "message_box_prompt.h"
#include "receivable_window.h"
#include "scripted_file_dialogs.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    if (argc < 2)
        return 2;
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    SystemClock clock;
    TDM dm(QString::fromLocal8Bit(argv[1]), clock);
    if (!dm.connect())
        return 1;
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    MessageBoxPrompt prompt;
    ScriptedFileDialogs files;
    TfrmStat_mx3_2 window(dm, prompt, files);
    window.adjustSize();
    window.show();
    window.analyse();
    if (!out.isEmpty())
        QTimer::singleShot(800, &window, [&window, out] {
            window.grab().save(out);
            QApplication::quit();
        });
    return QApplication::exec();
}
