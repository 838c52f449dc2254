/*
 * Checks that checking in through the TfrmRz window and through the command-line checkin command
 * store the same tenancy. Each case gets a fresh pair of identical rooms; the window fills its
 * boxes in tab order for one client while runCliCaptured runs the command with the same values as
 * options for another client, on the fixture's day and data directory. Every column in kCompared
 * is then compared as text between the two tenancies, together with each room's paid-up date and
 * balance.
 */
#include "checkin_window.h"
#include "cli_runner.h"
#include "client_selection_window.h"
#include "date_edit.h"
#include "tenancy_window_fixture.h"

#include <QComboBox>

namespace {

// What the desk types into the check-in form; empty: the box is left alone.
struct Inputs {
    // Dates are in ISO form; cycle is the text shown in the cycle box.
    QString start, end, cycle, payday, paidUntil, deposit1, received;
};

// The tenancy's values that a check-in computes or takes from the boxes.
const QStringList kCompared = {"fwzj",   "yjfy",     "rzds",     "rzqt",   "field1",    "field2",
                               "field3", "field4",   "field5",   "field6", "rzfzts",    "yj1",
                               "yj2",    "yj3",      "yj4",      "sbyj",   "ysje",      "hj",
                               "yskye",  "jzlx",     "jfdate",   "tq_ts",  "startdate", "enddate",
                               "zjyxq",  "zjyxq_zx", "zjyxq_sd", "yxq1",   "yxq2",      "kdrq"};

struct CheckinParityTest : TenancyWindowTest {
    // Two rooms like A#101 of the fixture, one for each way of checking in.
    void addTwinRooms(int n) {
        // Ids 300 + 2n and 301 + 2n, so the cases never share a room: case 0 uses 300 and 301,
        // case 1 302 and 303.
        for (int twin = 0; twin < 2; ++twin) {
            const qint64 id = 300 + 2 * n + twin;
            // Each room has rent 3000, deposit yj1 500 with total '500' and a fee of 30; bm_id is
            // bound to the room's id.
            db().exec("insert into baseinfo(id,flag,code,expand7,expand30,bm_id,expand5,expand4,"
                      "yj1,expand13) values(?,4,?,'A栋','东区',?,3000,'500',500,30)",
                      {id, roomCode(id), id});
        }
    }
    static QString roomCode(qint64 id) { return QStringLiteral("P#%1").arg(id); }

    static void setDate(TfrmRz& w, const char* box, const QString& day) {
        auto* edit = find<DateEdit>(w, box);
        edit->setValue(QDate::fromString(day, Qt::ISODate));
        // setValue alone does not run the window's date handling, so editingFinished is emitted as
        // a user's leaving would.
        emit edit->editingFinished();
    }
    static void typeAndLeave(TfrmRz& w, const char* box, const QString& text) {
        type(w, box, text);
        leave(w, box);
    }

    // The boxes filled in tab order, as a desk does, for client 张三.
    void checkInByWindow(qint64 roomId, const Inputs& in) {
        RoomContext room;
        room.id = roomId;
        TfrmRz w(*dm, prompt, room);
        w.show();
        // The picker opens modally on btnChooseClient, so its search and choice must be queued
        // before the click.
        whenShown<TfrmSel_client>([](TfrmSel_client& picker) {
            type(picker, "searchName", "张");
            click(picker, "btnSearch");
            click(picker, "btnChoose");
        });
        click(w, "btnChooseClient");
        if (!in.start.isEmpty())
            setDate(w, "startdate", in.start);
        if (!in.end.isEmpty())
            setDate(w, "enddate", in.end);
        if (!in.cycle.isEmpty()) {
            auto* cycle = find<QComboBox>(w, "jzlx");
            cycle->setCurrentText(in.cycle);
            // setCurrentText does not emit activated, which only user interaction sends, so the
            // signal is raised by hand.
            emit cycle->activated(cycle->currentIndex());
        }
        if (!in.payday.isEmpty())
            typeAndLeave(w, "jfdate", in.payday);
        if (!in.paidUntil.isEmpty())
            setDate(w, "zjyxq_zx", in.paidUntil);
        if (!in.deposit1.isEmpty())
            typeAndLeave(w, "yj1", in.deposit1);
        if (!in.received.isEmpty())
            typeAndLeave(w, "hj", in.received);
        click(w, "btnConfirm");
    }

    // The same inputs as options, for client 李四, on the day of the window.
    CliResult checkInByCommand(qint64 roomId, const Inputs& in) {
        // --today is the fixture clock's date, so both check-ins compute from the same day.
        QStringList args{"checkin",
                         "--room",
                         roomCode(roomId),
                         "--client",
                         "李四",
                         "--today",
                         clock.today().toString(Qt::ISODate),
                         "--data",
                         data.path()};
        // Options for empty inputs are left out, so the command falls back to its defaults just as
        // the window keeps its boxes.
        const std::pair<const char*, QString> options[] = {
            {"--start", in.start},          {"--end", in.end},
            {"--cycle", in.cycle},          {"--payday", in.payday},
            {"--paid-until", in.paidUntil}, {"--deposit1", in.deposit1},
            {"--received", in.received}};
        for (const auto& [option, value] : options)
            if (!value.isEmpty())
                args << option << value;
        // Runs the command in-process and captures its exit code and output.
        return runCliCaptured(args);
    }

    Row tenancyOf(qint64 roomId) {
        return *db().selectOne("select * from client_into where fw_id=?", {roomId});
    }
};

} // namespace

TEST_F(CheckinParityTest, WindowAndCommandLineStoreTheSameCheckIn) {
    const Inputs cases[] = {
        {"2021-03-15", "2022-03-14", "季度交租", "5", {}, "800", "9000"},
        // Paid by the day: the fee items stay those of the monthly cycle the
        // form opened with, before the payday is typed.
        {"2021-03-15", "2021-04-14", "按天交租", "10", {}, {}, {}},
        {"2021-03-20", "2022-03-19", "月交租", "-1", "2021-04-30", {}, "2000"},
        {{}, {}, "半年交租", "0", {}, "600", {}},
    };
    int n = 0;
    for (const Inputs& in : cases) {
        SCOPED_TRACE(in.cycle.toStdString());
        // Rooms are added per case inside the loop, so earlier cases' rooms are still present but
        // are never touched again.
        addTwinRooms(n);
        const qint64 byWindow = 300 + 2 * n;
        const qint64 byCommand = byWindow + 1;
        ++n;
        checkInByWindow(byWindow, in);
        const CliResult r = checkInByCommand(byCommand, in);
        // A failing command stops the case, with its error output shown.
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const Row w = tenancyOf(byWindow);
        const Row c = tenancyOf(byCommand);
        for (const QString& column : kCompared)
            EXPECT_EQ(w.text(column), c.text(column)) << column.toStdString();
        EXPECT_EQ(w.text("zkhname"), "张三");
        EXPECT_EQ(c.text("zkhname"), "李四");
        // coalesce turns a null date into '-' and a null balance into 0, so rooms left unset on
        // both sides still compare equal.
        const QString rooms =
            "select coalesce(zjyxq,'-')||' '||coalesce(yskye,0) from baseinfo where id=?";
        EXPECT_EQ(db().scalar(rooms, {byWindow}).toString(),
                  db().scalar(rooms, {byCommand}).toString());
    }
}
