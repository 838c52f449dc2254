// The SMS windows over a few sample bills and tenancies, for looking at them
// under a real display: sms_demo <dx | dx3 | one | pt> [out.png]
#include "charge_notice_window.h"
#include "clock.h"
#include "expiry_notice_window.h"
#include "message_box_prompt.h"
#include "single_sms_window.h"
#include "sms_platform_window.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Inserts three bills, one earlier notice and two tenancies in a single transaction that is
// committed at the end; bill 2 has an empty phone.
void addSamples(Database& db) {
    Transaction tx(db);
    db.exec("insert into cb(id,thismonth,glc,fw_code,fwcode,lxr,lxdh,ysje,cb_update,zjyxq,jzlx,"
            "jfdate1,isover,istrue,otherfy_dq) values"
            "(1,'202103','A栋','A栋#101','N101','王五','13800001111',1718.8,'2021-03-06',"
            "'2021-04-05','月交租',5,0,1,1),"
            "(2,'202103','A栋','A栋#102','N102','李四','',1887,'2021-03-06','2021-04-05','月交租',"
            "5,0,1,0),"
            "(3,'202103','B栋','B栋#201','N201','赵六','13700003333',7984,'2021-03-06',"
            "'2021-06-05','季度交租',5,0,1,0)");
    db.exec("insert into dx(thismonth,glc,fw_code,lxr,lxdh,ysje,fbr,fbrq) values"
            "('202102','A栋','A栋#101','王五','13800001111',1650,'system','2021-02-06')");
    db.exec("insert into client_into(id,fw_code,zkhname,lxdh,startdate,enddate,istrue) values"
            "(1,'A栋#101','王五','13800001111','2020-04-06','2021-04-05',1),"
            "(2,'B栋#201','赵六','13700003333','2020-05-01','2021-04-30',1)");
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A CJK font for the Chinese labels and sample text.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    // The first argument picks the window, dx when absent; the second, if given, names the image
    // file to write.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("dx");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    // A fixed time a few days after the bills' 2021-03-06 date, so every run shows the same dates.
    FixedClock clock(QDateTime(QDate(2021, 3, 8), QTime(10, 15)));
    TDM dm(dir.path(), clock);
    // Exits with code 1 when the data module cannot connect.
    if (!dm.connect())
        return 1;
    addSamples(*dm.db());
    dm.session().operatorName = QStringLiteral("system");
    MessageBoxPrompt prompt;
    QDialog* window = nullptr;
    // Any other or missing name opens TfrmDx.
    if (what == QLatin1String("dx3"))
        window = new TfrmDx3(dm, prompt);
    else if (what == QLatin1String("one"))
        window = new TfrmDx_one(dm, prompt, QStringLiteral("13800001111"));
    else if (what == QLatin1String("pt"))
        window = new Tfrm_dx_pt([] {}, [] {}, nullptr);
    else
        window = new TfrmDx(dm, prompt);
    window->adjustSize();
    window->show();
    // With an output path, the window is grabbed after 500 ms, saved, and the application quits;
    // without one, it runs until it is closed.
    if (!out.isEmpty())
        QTimer::singleShot(500, window, [window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    const int rc = QApplication::exec();
    // The window has no parent, so it is deleted here once the loop ends.
    delete window;
    return rc;
}
