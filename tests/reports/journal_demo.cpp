// The financial journal over the year of the tests' fixture, for looking at it
// under a real display: journal_demo [collection|due] [out.png] shows the
// window and, given a file, saves a picture of it and exits.
#include "clock.h"
#include "journal_fixture.h"
#include "journal_window.h"
#include "message_box_prompt.h"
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
    const bool due = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("due");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    const JournalFixture fixture;
    FixedClock clock(QDate(2024, 12, 31));
    TDM dm(fixture.dir(), clock);
    if (!dm.connect())
        return 1;
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    MessageBoxPrompt prompt;
    ScriptedFileDialogs files;
    TfrmStat_mx window(dm, prompt, files);
    window.setPeriod(QDate(2024, 1, 1), QDate(2024, 12, 31));
    window.query(due ? journal::View::Due : journal::View::Collection);
    window.adjustSize();
    window.show();
    if (!out.isEmpty())
        QTimer::singleShot(800, &window, [&window, out] {
            window.grab().save(out);
            QApplication::quit();
        });
    return QApplication::exec();
}
