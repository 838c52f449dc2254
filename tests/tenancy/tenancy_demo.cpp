// The tenancy windows over a small sample database, for looking at them under
// a real display: tenancy_demo <checkin | reserve | swap> [out.png] opens the
// window for room A栋#102 (the swap for A栋#101) and, given a file, saves a
// picture of it and exits.
#include "checkin_window.h"
#include "clock.h"
#include "message_box_prompt.h"
#include "reservation_window.h"
#include "room_swap.h"
#include "room_swap_window.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Writes a building, three rooms 121 to 123, two flag-305 rows, two clients and client 151's live
// tenancy in room 121, all in one transaction.
void addSamples(Database& db) {
    Transaction tx(db);
    db.exec("insert into baseinfo(id,flag,expand4,tp1,expand18,code) values"
            "(101,16,'A栋','住宅','房屋出租','文一西路188号')");
    // Room 121 is let (expand10 1) with a zjyxq; 122 and 123 are vacant, so 121 serves as the swap
    // source and 123 as its target.
    db.exec("insert into baseinfo(id,flag,code,expand7,expand23,expand10,bm_id,expand30,expand5,"
            "expand4,yj1,yj2,expand13,expand14,field1,dxze,yskye,zjyxq) values"
            "(121,4,'A栋#101','A栋','101',1,1,'A栋',1500,'1600',1500,100,30,10,0,'N101',0,"
            "'2021-04-01'),"
            "(122,4,'A栋#102','A栋','102',0,2,'A栋',2000,'2500',2000,500,30,10,20,'N102',0,null),"
            "(123,4,'A栋#103','A栋','103',0,3,'A栋',1800,'1800',1800,0,30,0,0,'N103',0,null)");
    // Only room 122 gets is_dz1 with its date and amount.
    db.exec("update baseinfo set is_dz1=1,dzrq1='2021-03-20',dzzj1=2200 where id=122");
    db.exec("insert into tf(id,fw_id,fw_code,tfdate,rskd,lskd,dbkd,mqkd) values"
            "(1,122,'A栋#102','2021-02-28',12,305,4520,88)");
    db.exec("insert into baseinfo(id,flag,code) values(31,305,'现金'),(32,305,'微信')");
    // Client 151 points at room 121 through expand8 and zdb; client 152 has no room.
    db.exec("insert into baseinfo(id,flag,code,name,expand2,expand4,zdb,expand8,istrue) values"
            "(151,2,'151','王五','11010519491231002X','13800001111','A栋#101',121,1),"
            "(152,2,'152','李四','440106198001010012','13900002222','',0,1)");
    // This is the tenancy that the swap window moves out of room 121.
    db.exec("insert into client_into(id,fw_id,fw_code,fwcode,kh_id,zkhname,lxdh,sfzh,startdate,"
            "enddate,jzlx,jzlx_old,jfdate,istrue,yj1,yj2,sbyj,rs,ls,df,mq) values"
            "(1,121,'A栋#101','N101',151,'王五','13800001111','11010519491231002X','2021-01-01',"
            "'2021-12-31','月交租','月交租',1,1,1500,100,1600,3,40,900,12)");
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    // argv[1] picks the window, checkin by default; argv[2], if given, is where the picture goes.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("checkin");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The data folder is a temporary directory that is removed when main returns.
    QTemporaryDir dir;
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(dir.path(), clock);
    // Exit codes: 1 when the database will not open, 2 for an unknown name, 3 when the swap draft
    // cannot be built.
    if (!dm.connect())
        return 1;
    addSamples(*dm.db());
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    s.functionTitle = QStringLiteral("房屋信息");
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    dm.settings().login.isDz = true;
    MessageBoxPrompt prompt;

    // checkin and reserve open this room context for 122; swap ignores it and works on 121.
    RoomContext room;
    room.id = 122;
    room.code = QStringLiteral("A栋#102");
    room.office = QStringLiteral("A栋");
    QDialog* window = nullptr;
    if (what == QLatin1String("checkin"))
        window = new TfrmRz(dm, prompt, room);
    else if (what == QLatin1String("reserve"))
        window = new Tfrm_df(dm, prompt, room);
    else if (what == QLatin1String("swap")) {
        // The swap window needs a ready draft: open on 121 and chooseNewRoom to 123 must both
        // succeed.
        const tenancy::RoomSwap swap(*dm.db(), dm.settings(), dm.session(), clock);
        std::optional<tenancy::SwapDraft> draft = swap.open(121);
        if (!draft || !swap.chooseNewRoom(*draft, 123))
            return 3;
        auto* form = new TfrmHf1(dm, prompt, *draft);
        // newRoom is set by hand to room 123's code, since no picker ran.
        form->findChild<QLineEdit*>(QStringLiteral("newRoom"))->setText(QStringLiteral("A栋#103"));
        window = form;
    }
    if (!window)
        return 2;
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
