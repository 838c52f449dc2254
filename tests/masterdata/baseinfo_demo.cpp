// The master-data windows over a small sample database, for looking at them
// under a real display: baseinfo_demo <function code | sel | rooms | steps | batch |
// client | selclient | import | history | photo> [out.png] shows the editor for the code
// (or the named window; "contract", "receipt" or "yajin" writes that print of A栋#101 to
// out.pdf) and, given a file, saves a picture of it and exits; a third argument "add"
// starts a new row first.
#include "baseinfo_window.h"
#include "client_import_window.h"
#include "client_selection_window.h"
#include "client_window.h"
#include "clock.h"
#include "desktop_file_dialogs.h"
#include "message_box_prompt.h"
#include "photo_window.h"
#include "rent_steps_dialog.h"
#include "rental_history_window.h"
#include "room_prints.h"
#include "room_selection_window.h"
#include "room_tool_windows.h"
#include "room_window.h"
#include "tdm.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Fills the fresh database with the rows the windows show, inside one Transaction that is
// committed only after every statement has run. The ids are fixed so rows can refer to each other:
// rentals 1 and 2 point at rooms 121 and 123 through fw_id and at clients 151 and 152 through
// kh_id, and the reservation rows carry rooms 122 and 123 in bm_id.
void addSamples(Database& db) {
    Transaction tx(db);
    db.exec("insert into baseinfo(id,flag,expand4,tp1,expand18,code) values"
            "(101,16,'A栋','住宅','房屋出租','文一西路188号'),"
            "(102,16,'B栋','商铺','商铺出租','文一西路190号')");
    db.exec("insert into baseinfo(id,flag,code) values(111,13,'一室一厅'),(112,13,'两室一厅'),"
            "(113,114,'停车费'),(114,114,'网络费'),(115,22,'维修费')");
    db.exec("insert into baseinfo(id,flag,code,expand7,expand23,expand10,bm_id,expand30,yskye,"
            "zjyxq,fwlx,dxze) values"
            "(121,4,'A栋#101','A栋','101',1,1,'A栋',120.5,'2021-04-01','一室一厅','N101'),"
            "(122,4,'A栋#102','A栋','102',0,2,'A栋',0,null,'两室一厅','N102'),"
            "(123,4,'B栋#201','B栋','201',1,3,'B栋',0,'2021-05-15','一室一厅','0')");
    db.exec("insert into client_into(id,fw_id,fw_code,zkhname,startdate,jzlx,istrue,kh_id,hth,"
            "dj_h,enddate,zpq,jfdate,yj1,yj2,sbyj,yjfy,rzds,hj,kdr,kdrq) values"
            "(1,121,'A栋#101','王五','2021-01-01','月交租',1,151,'1','Rzd0000001','2021-12-31',"
            "12,1,1500,100,1600,1500,30,3130,'system','2021-01-01'),"
            "(2,123,'B栋#201','李四','2021-02-15','季度交租',1,152,'2','Rzd0000002',"
            "'2022-02-14',12,15,3000,0,3000,9000,0,12000,'system','2021-02-15')");
    // Room 121 gets its remaining columns here, including sbsl1 and sbsl2; it is the room that the
    // print branch of main renders.
    db.exec("update baseinfo set expand5=1500, expand1='35', expand20='朝南，带阳台', sbsl1=1, "
            "sbsl2=1 where id=121");
    db.exec("insert into baseinfo(id,flag,name,code,bm_id,expand30,expand1,expand12,dxze,"
            "expand9,expand20,dj_h,zdb) values"
            "(131,29,'赵六','A栋#102',122,'A栋','13800001111',500,'伍佰元整','2021-03-05',"
            "'下月初入住','Djd0000001','system'),"
            "(132,29,'钱七','B栋#201',123,'B栋','13900002222',800,'捌佰元整','2021-03-05',"
            "'','Djd0000002','system')");
    db.exec("insert into baseinfo(id,flag,code,isby2,isby8,expand17,expand1) values"
            "(141,9,'出纳小王',1,0,1,'')");
    // Client 153 has istrue 0 and no room, unlike 151 and 152, which name their rooms in zdb and
    // expand8.
    db.exec(
        "insert into baseinfo(id,flag,code,name,expand2,expand1,expand5,expand9,expand4,"
        "expand15,zdb,expand8,js_man,zjyxq,istrue,qymc) values"
        "(151,2,'151','王五','11010519491231002X','女','北京市','1949-12-31','13800001111',"
        "'2021-01-01','A栋#101',121,'A栋#101','2021-01-01',1,'澄岭物业'),"
        "(152,2,'152','李四','440106198001010012','男','广东省广州市','1980-01-01',"
        "'13900002222','2021-02-15','B栋#201',123,'B栋#201','2021-02-15',1,''),"
        "(153,2,'153','孙八','','','','','13700003333','2020-06-01','',1,'','2020-06-01',0,'')");
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    // With no argument the editor for function code 4 opens; with no second argument no picture is
    // saved and the window stays up.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("4");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The directory and the database inside it are removed when main returns, so each run starts
    // from an empty database that addSamples fills.
    QTemporaryDir dir;
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(dir.path(), clock);
    // Exit codes: 1 when the database cannot be connected, 2 for a function code kindOf does not
    // know, and 3 when a print cannot be prepared or saved.
    if (!dm.connect())
        return 1;
    addSamples(*dm.db());
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    // Every right column is granted so that no rights check hides what is being shown.
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    MessageBoxPrompt prompt;

    DesktopFileDialogs files;
    // Settings are changed before any window is constructed, so windows that read them when they
    // are built see these values.
    dm.settings().login.isDz = true;
    dm.settings().login.isSb = true;
    dm.settings().fields.equipment[0] = QStringLiteral("空调");
    dm.settings().fields.equipment[1] = QStringLiteral("冰箱");
    // The first argument is compared with each print's template name; on a match, room 121's print
    // is written to the second argument and main returns without opening a window.
    for (RoomPrint kind : {RoomPrint::Contract, RoomPrint::Receipt, RoomPrint::DepositSlip})
        if (what == roomPrintTemplate(kind)) {
            const PreparedReport r = prepareRoomPrint(dm, kind, 121);
            return r.report && r.report->savePdf(out).ok() ? 0 : 3;
        }
    QDialog* window = nullptr;
    if (what == QLatin1String("sel")) {
        window = new TfrmSel_fw(dm, prompt);
    } else if (what == QLatin1String("rooms")) {
        window = new TfrmFw(dm, prompt, files);
    } else if (what == QLatin1String("steps")) {
        window = new Tfrmzj_dz(clock, prompt, Money::fromYuan(2000), {});
    } else if (what == QLatin1String("batch")) {
        window = new TfrmPlfh(dm, prompt);
    } else if (what == QLatin1String("client")) {
        window = new TfrmClient(dm, prompt, files);
    } else if (what == QLatin1String("selclient")) {
        window = new TfrmSel_client(dm, prompt);
    } else if (what == QLatin1String("import")) {
        window = new TfrmClient_dr(dm, prompt, files);
    } else if (what == QLatin1String("history")) {
        window = new TfrmGa(dm, prompt);
    } else if (what == QLatin1String("photo")) {
        window = new TfrmPz(dm, prompt, files, QStringLiteral("王五_11010519491231002X"));
    } else {
        // Any other argument is read as a function code; toInt gives 0 for text that is not a
        // number, and a code without a kind ends the run with 2. TfrmBaseinfo is handed no code,
        // so the session fields set here choose what it shows.
        s.functionCode = what.toInt();
        const baseinfo::Kind* kind = baseinfo::kindOf(s.functionCode);
        if (!kind)
            return 2;
        s.functionTitle = kind->title;
        window = new TfrmBaseinfo(dm, prompt);
    }
    window->adjustSize();
    window->show();
    // findChild returns null when the window has no btnAdd, and the argument is then ignored.
    if (argc > 3 && QLatin1String(argv[3]) == QLatin1String("add"))
        if (auto* add = window->findChild<QPushButton*>(QStringLiteral("btnAdd")))
            add->click();
    // The grab waits 500 ms so the window has been laid out and painted; the timer's context is
    // the window, so it cannot fire after the window is gone.
    if (!out.isEmpty())
        QTimer::singleShot(500, window, [window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    const int rc = QApplication::exec();
    // The window has no parent, so it is deleted here once the event loop has ended.
    delete window;
    return rc;
}
