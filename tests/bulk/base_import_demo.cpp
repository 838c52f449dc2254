// The base-data import window over a small imported sheet, saved once so the
// result box has its lines, for looking at it under a real display:
// xvfb-run -a base_import_demo [out.png]
#include "base_import.h"
#include "base_import_window.h"
#include "clock.h"
#include "scripted_file_dialogs.h"
#include "scripted_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>

// Builds a temporary data store with a fixed clock, writes a four-line sheet under two heading
// rows, and has the import window stage and save it. The file dialog is scripted, so `importSheet`
// picks that sheet without asking anyone. With an output path, a timer grabs the shown window
// after half a second and quits; without one, the window stays open until it is closed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    // The fixed clock makes the dates the save writes and shows the same on every run.
    FixedClock clock(QDateTime(QDate(2021, 3, 8), QTime(10, 15)));
    TDM dm(dir.path(), clock);
    // Exits with 1 if the store cannot be opened, before any window exists.
    if (!dm.connect())
        return 1;
    const QString sheet = dir.filePath(QStringLiteral("base.csv"));
    QFile f(sheet);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write("客户资料\n楼栋号,房号\n"
            "A,101,N-101,张三,,13800000001,月交租,5,0,2021-03-05,1500,50,20,,,,,,,5,3,1.2,2.5,30,"
            "2020-09-05,2021-09-04,3000,1500,4500,4500\n"
            "A,102,N-102,,,,,,,,1200,50,20,,,,,,,5,3,1.2,2.5,28\n"
            "B栋,201,N-201,李四,,13900000002,季度交租,31,120,2021-03-31,2600,50,,,,,,,,5,3,1.2,"
            "2.5,60,2020-12-31,2021-12-30,5200,7800,13000,13000\n"
            "B栋,202,N-202,王五,,13700000003,按天交租,5,,2021-03-05,900\n");
    f.close();
    ScriptedPrompt prompt;
    ScriptedFileDialogs files;
    // This queued path is what the window's file dialog returns when `importSheet` asks for a
    // sheet.
    files.queueAnswer(sheet);
    // The window has no parent, so it is deleted by hand after the event loop ends.
    auto* window = new TfrmPldr(dm, prompt, files);
    window->importSheet();
    window->save();
    window->adjustSize();
    window->show();
    if (!out.isEmpty())
        QTimer::singleShot(500, window, [window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    const int rc = QApplication::exec();
    delete window;
    return rc;
}
