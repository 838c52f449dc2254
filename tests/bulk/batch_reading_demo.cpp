// The batch meter reading window over a small sample, for looking at it under
// a real display: xvfb-run -a batch_reading_demo [out.png]
#include "batch_reading.h"
#include "batch_reading_window.h"
#include "clock.h"
#include "desktop_file_dialogs.h"
#include "message_box_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A CJK font is set for the whole application so the Chinese captions have glyphs under a bare
    // virtual display.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTemporaryDir dir;
    // The fixed clock pins the date the database and the window see to March 2021, the same month
    // as the 202103 listing below.
    FixedClock clock(QDateTime(QDate(2021, 3, 8), QTime(10, 15)));
    TDM dm(dir.path(), clock);
    if (!dm.connect())
        return 1;
    Database& db = *dm.db();
    db.exec("insert into baseinfo(id,flag,code,expand30,expand10,expand5,zjyxq,bm_id) values"
            "(100,4,'A栋#101','A栋',1,1500,'2021-03-05',1),(101,4,'A栋#102','A栋',1,1800,"
            "'2021-03-05',2),(102,4,'B栋#201','B栋',1,2600,'2021-03-05',3)");
    db.exec("insert into client_into(id,fw_id,fw_code,zkhname,jzlx,jfdate,startdate,istrue,ls,df) "
            "values(1,100,'A栋#101','王五','月交租',5,'2021-01-05',1,12,340),"
            "(2,101,'A栋#102','李四','月交租',5,'2020-09-05',1,3,1200),"
            "(3,102,'B栋#201','赵六','季度交租',5,'2020-12-05',1,0,88)");
    // Lists the rooms to read for 202103 before the window opens, so the window has rows to show.
    batch_reading::list(db, dm.settings(), QStringLiteral("202103"));
    // Writes a result file of the kind a processing run leaves, so the window's result box opens
    // with text in it.
    QFile kept(batch_reading::resultFile(dir.path()));
    if (kept.open(QIODevice::WriteOnly))
        kept.write(QStringLiteral("第3条数据：B栋#201无法识别").toUtf8());
    kept.close();
    dm.session().operatorName = QStringLiteral("system");
    MessageBoxPrompt prompt;
    DesktopFileDialogs files;
    auto* window = new TfrmOperation2(dm, prompt, files);
    window->adjustSize();
    window->show();
    // With an output path, the window is grabbed to an image after half a second and the
    // application quits. Without one, it stays up for viewing until closed.
    if (!out.isEmpty())
        QTimer::singleShot(500, window, [window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    const int rc = QApplication::exec();
    // The window holds a reference to dm, so it is deleted here, before dm and the temporary
    // folder go out of scope.
    delete window;
    return rc;
}
