// The check-out windows over a small sample, for looking at them under a
// real display: checkout_demo <meter | checkout | correction | pdf> [out]
// shows the window and, given a file, saves a picture of it and exits; "pdf"
// checks room A栋#101 out and writes the check-out statement to out.
#include "checkout_correction_window.h"
#include "checkout_meter_window.h"
#include "checkout_prints.h"
#include "checkout_sample.h"
#include "checkout_window.h"
#include "clock.h"
#include "desktop_file_dialogs.h"
#include "message_box_prompt.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Builds the sample in one transaction: the rented room renamed with 35.5 outstanding, two payment
// methods, a collected meter reading, and one earlier check-out whose id is recorded in maxvalue.
void addSamples(Database& db) {
    Transaction tx(db);
    addRentedRoom(db);
    db.exec("update baseinfo set code='A栋#101', expand30='A栋', yskye=35.5 where id=10");
    db.exec("update client_into set fw_code='A栋#101', hth='20210001' where id=1");
    db.exec("insert into baseinfo(id,flag,code) values(305,305,'现金'),(306,305,'微信')");
    db.exec("insert into cb(id,fw_id,fw_code,lxr,rs,ls,df,mq,cbdatetime,istrue,isover) values"
            "(1,10,'A栋#101','王五',104,215,356.5,402,'2021-05-31',1,1)");
    db.exec("insert into tf(id,dj_h,fw_id,fw_code,glc,lxr,lxdh,jzlx,tfdate,fwzj,thfz,yj,yj1,tfje,"
            "dxze,uprs,rskd,rsyl1,rsfy) values(1,'Tfd0000001',10,'A栋#101','A栋','赵六',"
            "'13900002222','月交租','2020-12-31',1500,0,1500,1500,1480,'壹仟肆佰捌拾元整',"
            "80,90,10,20)");
    db.exec("insert into maxvalue(tablename,id) values('tf',1)");
    tx.commit();
}

} // namespace

// Exit codes: 1 when the database won't connect, 2 for an unknown mode, 3 when the pdf check-out
// is refused, 4 when its statement can't be prepared or saved.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A CJK font so the Chinese labels render in the pictures.
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("checkout");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The data lives in a temporary directory that is removed on exit, and the clock is fixed at
    // 15 June 2021 so the dates shown are the same on every run.
    QTemporaryDir dir;
    FixedClock clock(QDate(2021, 6, 15));
    TDM dm(dir.path(), clock);
    if (!dm.connect())
        return 1;
    addSamples(*dm.db());
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    s.functionTitle = QStringLiteral("房屋信息");
    // Every right is granted, so no window refuses the operator.
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    dm.settings().cs.comp = QStringLiteral("澄岭物业");
    dm.settings().cs.lxdh = QStringLiteral("0571-88886666");
    MessageBoxPrompt prompt;
    DesktopFileDialogs files;
    const tenancy::CheckoutRoom room{10, QStringLiteral("A栋#101"), QStringLiteral("A栋")};
    // The meter window and the check-out window both start from this basis for room 10.
    const tenancy::CheckoutBasis basis = tenancy::openCheckout(*dm.db(), room).basis;

    if (what == QLatin1String("pdf")) {
        tenancy::CheckoutRequest r;
        r.room = room;
        r.finals = {109, 228, 401, 405};
        r.rentDue = Money::fromYuan(750);
        r.penalty = Money::fromYuan(200);
        r.fees[0] = Money::fromYuan(30);
        r.memo = QStringLiteral("提前退租，钥匙两把已交回");
        const tenancy::CheckedOut done =
            tenancy::confirmCheckout(*dm.db(), s, clock, dm.settings(), r);
        if (!done.outcome)
            return 3;
        const PreparedReport p = prepareCheckoutPrint(dm, done.id);
        return p.report && p.report->savePdf(out).ok() ? 0 : 4;
    }
    QDialog* window = nullptr;
    if (what == QLatin1String("meter")) {
        window = new TfrmTf_sub(dm, prompt, basis);
    } else if (what == QLatin1String("checkout")) {
        const tenancy::Readings finals{109, 228, 401, 405};
        // The check-out window receives the final readings together with their settlement against
        // the basis.
        window = new TfrmSfTf(dm, prompt, files, basis,
                              {finals, tenancy::settleMeters(basis, finals, false, {})});
    } else if (what == QLatin1String("correction")) {
        window = new TfrmSfTf1(dm, prompt, files);
    } else {
        return 2;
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
