// The collection window over a small sample database, for looking at it under
// a real display: collection_demo <window | sub | correction | fees | fee1 | operation |
// bill3 | bill | bill_1 | bill2> [out]
// shows the window (or the finance dialog) and, given a file, saves a picture
// of it and exits; a print name writes that print of bill 1 to the PDF `out`.
#include "clock.h"
#include "collection_prints.h"
#include "collection_window.h"
#include "correction_window.h"
#include "desktop_file_dialogs.h"
#include "fee_windows.h"
#include "finance_dialog.h"
#include "message_box_prompt.h"
#include "operation_window.h"
#include "report_builder.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// All sample rows go in inside one Transaction, committed at the end: two buildings (flag 16),
// three rooms (flag 4) paid up to 2021-03-05, three clients (flag 2), two flag-305 rows coded 现金
// and 微信, three tenancies and three uncollected March 2021 bills.
void addSamples(Database& db) {
    Transaction tx(db);
    db.exec("insert into baseinfo(id,flag,code,expand4) values(90,16,'澄岭路8号','A栋'),"
            "(91,16,'澄岭路10号','B栋')");
    db.exec("insert into baseinfo(id,flag,code,expand7,expand5,zjyxq,yskye,expand10,expand1,"
            "expand20) values(100,4,'A栋#101','A栋',1500,'2021-03-05',0,1,'35','朝南'),"
            "(101,4,'A栋#102','A栋',1800,'2021-03-05',0,1,'42',''),"
            "(102,4,'B栋#201','B栋',2600,'2021-03-05',0,1,'60','')");
    db.exec("insert into baseinfo(id,flag,code,name,expand4,expand19) values"
            "(110,2,'110','王五','13800001111',''),(111,2,'111','李四','13900002222','6222'),"
            "(112,2,'112','赵六','13700003333',''),(120,305,'现金','','',''),(121,305,'微信','','',"
            "'')");
    db.exec("insert into client_into(id,fw_id,kh_id,zkhname,jzlx,jfdate,istrue,startdate,"
            "enddate) values(1,100,110,'王五','月交租',5,1,'2021-01-05','2022-01-04'),"
            "(2,101,111,'李四','月交租',5,1,'2020-09-05','2021-09-04'),"
            "(3,102,112,'赵六','季度交租',5,1,'2020-12-05','2021-12-04')");
    // Each string is one values tuple, in the same order as the cb column list in the insert
    // below.
    const char* bills[] = {
        "(1,'Sfd0000001',100,'A栋#101','A栋','王五','13800001111','202103','2021','03',"
        "'2021-03-06','2021-04-05','2021-03-01','2021-02-05','2021-03-05',1500,30,10,"
        "1205,1230,25,2.5,62.5,3520,3650,130,0.8,104,12.3,1718.8,1718.8,1718.8,'')",
        "(2,'Sfd0000002',101,'A栋#102','A栋','李四','13900002222','202103','2021','03',"
        "'2021-03-06','2021-04-05','2021-03-10','2021-02-05','2021-03-05',1800,30,10,"
        "300,310,10,2.5,25,1200,1290,90,0.8,72,-50,1887,1887,1887,'')",
        "(3,'Sfd0000003',102,'B栋#201','B栋','赵六','13700003333','202103','2021','03',"
        "'2021-03-06','2021-06-05','2021-03-01','2021-02-05','2021-03-05',7800,60,20,"
        "50,58,8,2.5,20,800,905,105,0.8,84,0,7984,7984,7984,'system')"};
    for (const char* b : bills)
        db.exec(QStringLiteral("insert into cb(id,dj_h,fw_id,fw_code,glc,lxr,lxdh,thismonth,"
                               "cb_year,cb_month,cb_update,zjyxq,zjyxq_ys,up_cbdatetime,"
                               "cbdatetime,fwzj,dsf,swf,upls,ls,lsyl,sfprice,lsfy,upydl,df,"
                               "ydl,dfprice,ydfy,up_yskye,zj,ysje,ssje,cb_jsr) values") +
                QString::fromUtf8(b));
    // The sums are derived after the insert. For bill 1, field11 = 1500 + 30 + 10 = 1540 and
    // otherfy = 62.5 + 104 = 166.5.
    db.exec("update cb set isover=0, istrue=1, field11=fwzj+dsf+swf, otherfy=lsfy+ydfy");
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A CJK font is set for the whole application so that the Chinese labels and data render.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    // The first argument picks what to show and defaults to "window". The second is an output
    // path, and when it is empty the window just stays open.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("window");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir dir;
    // The clock is fixed at 2021-03-08, a few days after the sample bills' March reading date.
    FixedClock clock(QDateTime(QDate(2021, 3, 8), QTime(10, 15)));
    TDM dm(dir.path(), clock);
    // If the database cannot be opened, the program exits with code 1.
    if (!dm.connect())
        return 1;
    addSamples(*dm.db());
    dm.settings().cs.comp = QStringLiteral("澄岭公寓管理处");
    dm.settings().cs.lxdh = QStringLiteral("0571-88886666");
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    // The operator "system" is given every right column. Sample bill 3 already carries 'system' in
    // cb_jsr.
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    // Every print name starts with "bill". Bill 1 is first marked collected with 1700 received, a
    // balance of 9 and its capitals, so the prints show a paid bill. bill2 prints the notice for
    // bill 2, bill3 the receipt, bill the Bill sheet, and any other name the Bill1 sheet.
    if (what.startsWith(QLatin1String("bill"))) {
        dm.db()->exec("update cb set isover=1, ssje=1700, yskye=9, cldate='2021-03-08', "
                      "dxze='壹仟柒佰元整' where id=1");
        const PrintRequest request =
            what == QLatin1String("bill2") ? collection_prints::noticeRequest(dm, 2)
            : what == QLatin1String("bill3")
                ? collection_prints::receiptRequest(dm, 1)
                : collection_prints::chargeSheetRequest(dm, 1,
                                                        what == QLatin1String("bill")
                                                            ? collection_prints::Sheet::Bill
                                                            : collection_prints::Sheet::Bill1);
        const PreparedReport r = prepareReport(dm, request);
        // The exit code is 0 when the report was built and its PDF saved, and 3 otherwise.
        return r.report && r.report->savePdf(out).ok() ? 0 : 3;
    }
    MessageBoxPrompt prompt;
    DesktopFileDialogs files;
    QDialog* window = nullptr;
    // "sub" opens on bill 1's row, which selectOne must find because addSamples inserted it. Any
    // name not matched below, "window" included, opens TfrmSf.
    if (what == QLatin1String("sub"))
        window = new TfrmSf_sub(dm, prompt, files,
                                *dm.db()->selectOne(QStringLiteral("select * from cb where id=1")));
    else if (what == QLatin1String("correction"))
        window = new TfrmSf1(dm, prompt, files);
    else if (what == QLatin1String("fees"))
        window = new TfrmBfy(dm, prompt, files);
    else if (what == QLatin1String("fee1"))
        window = new TfrmBfy1(dm, prompt, files, 100);
    else if (what == QLatin1String("operation"))
        window = new TfrmOperation(dm, prompt, files);
    else
        window = new TfrmSf(dm, prompt, files);
    window->adjustSize();
    window->show();
    // The window is the timer's context, so the lambda cannot run after the window is gone. After
    // 500 ms the lambda saves a picture of the window and ends the event loop.
    if (!out.isEmpty())
        QTimer::singleShot(500, window, [window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    const int rc = QApplication::exec();
    // The window has no parent, so it is deleted by hand once the event loop returns.
    delete window;
    return rc;
}
