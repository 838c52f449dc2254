// The check-in correction and the tenant windows over a small sample database,
// for looking at them under a real display:
// tenancy_correction_demo <rz1 | doc | hzh | hdh> [out.png] shows the window
// and, given a file, saves a picture of it and exits; "rz1 out.png edit"
// starts an edit first.
#include "checkin_correction_window.h"
#include "clock.h"
#include "desktop_file_dialogs.h"
#include "message_box_prompt.h"
#include "tdm.h"
#include "tenancy_fixture.h"
#include "tenant_windows.h"

#include <QApplication>
#include <QFont>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Writes two let rooms, each with a client and a tenancy, plus two flag-305 rows, one of which the
// first tenancy's sflx_type names, all in one transaction.
void addSamples(Database& db) {
    using namespace tenancy_fixture;
    Transaction tx(db);
    // addBuilding comes first: it moves flag-9 ids up by 9000 and sets the baseinfo counter to
    // 100, clear of the sample ids.
    addBuilding(db);
    addRoom(db, 1, "A栋#101", true);
    addRoom(db, 2, "A栋#102", true);
    addClient(db, 50, "王五", 1, "A栋#101");
    addClient(db, 51, "李四", 2, "A栋#102");
    db.exec("insert into baseinfo(id,flag,code) values(60,305,'现金'),(61,305,'银行转账')");
    addTenancy(db, {{"id", 1},
                    {"fw_id", 1},
                    {"fw_code", "A栋#101"},
                    {"bm_id", 1},
                    {"kh_id", 50},
                    {"zkhname", "王五"},
                    {"sflx_type", 60},
                    {"memo", "押一付一"}});
    // The second tenancy's dj_h is the number the doc mode opens, and this tenancy also carries
    // js_man and js_date.
    addTenancy(db, {{"id", 2},
                    {"dj_h", "Rzd0000002"},
                    {"fw_id", 2},
                    {"fw_code", "A栋#102"},
                    {"bm_id", 2},
                    {"kh_id", 51},
                    {"zkhname", "李四"},
                    {"jzlx_old", "季度交租"},
                    {"yjfy", 4500},
                    {"ysje", 5730},
                    {"hj", 5000},
                    {"yskye", 730},
                    {"js_man", "system"},
                    {"js_date", "2021-03-02 10:00:00"}});
    tx.commit();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPointSize(10);
    QApplication::setFont(font);
    // argv[1] picks the window, rz1 by default; argv[2], if given, is where the picture goes.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("rz1");
    const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    // The data folder lives in a temporary directory that is removed when main returns.
    QTemporaryDir dir;
    FixedClock clock(QDate(2021, 3, 5));
    TDM dm(dir.path(), clock);
    // Exit code 1 means the database would not open; 2 means an unknown window name.
    if (!dm.connect())
        return 1;
    addSamples(*dm.db());
    Session& s = dm.session();
    s.operatorName = QStringLiteral("system");
    // All right columns are granted so that no window refuses for lack of a right.
    for (const QString& r : rightColumns())
        s.rights.insert(r);
    dm.settings().login.isDz = true;
    MessageBoxPrompt prompt;
    DesktopFileDialogs files;
    RoomContext room;
    room.id = 1;
    room.code = QStringLiteral("A栋#101");

    // The dialog has no parent and is deleted by hand after the event loop ends.
    QDialog* window = nullptr;
    if (what == QLatin1String("rz1"))
        window = new TfrmRz1(dm, prompt);
    else if (what == QLatin1String("doc"))
        window = new TfrmRz1(dm, prompt, nullptr, QStringLiteral("Rzd0000002"));
    else if (what == QLatin1String("hzh"))
        window = new TfrmHzh(dm, prompt, files, room);
    else if (what == QLatin1String("hdh"))
        window = new TfrmHdh(dm, prompt, room);
    else
        return 2;
    window->adjustSize();
    window->show();
    // Only a fourth argument of 'edit' clicks btnEdit, and nothing happens if the window has no
    // such button.
    if (argc > 3 && QLatin1String(argv[3]) == QLatin1String("edit"))
        if (auto* edit = window->findChild<QPushButton*>(QStringLiteral("btnEdit")))
            edit->click();
    if (!out.isEmpty())
        QTimer::singleShot(500, window, [window, out] {
            window->grab().save(out);
            QApplication::quit();
        });
    const int rc = QApplication::exec();
    delete window;
    return rc;
}
