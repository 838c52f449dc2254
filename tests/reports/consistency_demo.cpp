// The scan window after a scan, or the console, over a small sample, for
// looking at them under a real display:
// xvfb-run -a consistency_demo cwfx|console [out.png]
#include "action_panel.h"
#include "clock.h"
#include "consistency_window.h"
#include "dispatcher.h"
#include "scripted_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("cwfx");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    FixedClock clock(QDateTime(QDate(2021, 3, 8), QTime(10, 15)));
    TDM dm(dir.path(), clock);
    if (!dm.connect())
        return 1;
    Database& db = *dm.db();
    db.exec("insert into baseinfo(id,flag,expand4) values(1010,16,'A栋')");
    db.exec("insert into baseinfo(id,flag,code,expand7,expand10,yskye,zjyxq,bm_id) values"
            "(1001,4,'A栋#101','A栋',1,0,'2021-03-05',1),(1002,4,'A栋#102','A栋',1,120,"
            "'2000-01-01',2),(1003,4,'C栋#301','C栋',0,0,'2021-02-28',3)");
    db.exec("insert into client_into(id,fw_id,fw_code,zkhname,jzlx,jfdate,fwzj,sbyj,yjfy,istrue) "
            "values(1,1001,'A栋#101','王五','月交租',5,1500,3000,1500,1),"
            "(2,1002,'A栋#102','李四','半月交租',5,1800,3600,1800,1),"
            "(3,1003,'C栋#301','赵六','按天交租',28,90,0,90,1)");
    db.exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,zjyxq,jzlx,fwzj,ysje,isover,istrue,"
            "bm_id) values(1,1001,'A栋#101','王五','202102','2021-04-05','月交租',1500,1500,1,1,1),"
            "(2,1001,'A栋#101','王五','202101',null,'月交租',1500,1620,0,1,1)");
    ScriptedPrompt prompt;
    dm.session().operatorName = QStringLiteral("system");
    QWidget* window = nullptr;
    std::unique_ptr<Dispatcher> dispatcher;
    if (which == QLatin1String("console")) {
        dispatcher = std::make_unique<Dispatcher>(dm, prompt);
        window = makeConsole(*dispatcher, nullptr,
                             {{"btnTidy", "数据整理", [] {}},
                              {"btnLog", "查看操作日志", [] {}},
                              {"btnPldr", "快速创建资料", [] {}}});
    } else {
        auto* scan = new TfrmCwfx(dm, prompt, {});
        scan->scan();
        if (argc > 3)
            scan->findChild<QTabWidget*>()->setCurrentIndex(
                QString::fromLocal8Bit(argv[3]).toInt());
        window = scan;
    }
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
