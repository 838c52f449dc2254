/*
 * Checks the demo data generator. One folder, built with seed 7, is shared by the DemoData tests,
 * which query its database for every case it must contain and for agreement between rooms,
 * tenancies, bills, check-outs and fees. Same-seed determinism is checked by hashing the generated
 * tables of a rebuild, and a different seed must change the hash. The DemoCommand tests run the
 * demo command through runCli and check that a bad folder or bad counts leave no database behind.
 */
#include "cli_commands.h"
#include "demo_data.h"

#include "database.h"
#include "money.h"
#include "temp_data.h"

#include <QCryptographicHash>
#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <tuple>

namespace {

// Forty rooms, as BuildsTheWholeCycle expects, then 8, the seed and 2026-06-01, which makes 202606
// the last bill month.
demo::Options smallDemo(std::uint32_t seed) {
    return {40, 8, seed, QDate(2026, 6, 1)};
}

// What a demo folder holds: its database, and a digest of the tenancies,
// bills and check-outs that the generator's choices decide.
struct DemoFolder {
    TempData data;
    demo::Summary summary;
    std::unique_ptr<Database> db;

    // The database is opened only when the build succeeded. Otherwise db stays null, and SetUp's
    // assertion stops each test before db() is reached.
    explicit DemoFolder(const demo::Options& options) {
        summary = demo::buildFolder(folder(), options);
        if (summary.outcome)
            db = Database::openSqlite(QDir(folder()).filePath(QStringLiteral("fw.db")),
                                      {false, true, {}});
    }
    QString folder() const { return data.file(QStringLiteral("demo")); }

    // Hashes every column of every row of cb, client_into, tf and bfy in id order, each value as
    // text followed by '|', so a value moved between columns also changes the digest.
    QByteArray digest() const {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* table : {"cb", "client_into", "tf", "bfy"})
            for (const Row& row :
                 db->select(QStringLiteral("select * from %1 order by id").arg(table)))
                for (int i = 0; i < row.columnCount(); ++i)
                    hash.addData(row.valueAt(i).toString().toUtf8() + '|');
        return hash.result().toHex();
    }
    int count(const QString& sql) const { return db->scalar(sql).toInt(); }
};

class DemoData : public ::testing::Test {
protected:
    // Built once for the whole suite, so every DemoData test reads the same folder; the tests only
    // query it.
    static void SetUpTestSuite() { built = new DemoFolder(smallDemo(7)); }
    static void TearDownTestSuite() {
        delete built;
        built = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(built->summary.outcome) << built->summary.outcome.message.toStdString();
    }
    Database& db() { return *built->db; }
    int count(const QString& sql) { return built->count(sql); }

    static DemoFolder* built;
};
DemoFolder* DemoData::built = nullptr;

} // namespace

TEST_F(DemoData, BuildsTheWholeCycle) {
    const demo::Summary& s = built->summary;
    EXPECT_EQ(s.rooms, 40);
    EXPECT_GT(s.tenancies, 30);
    EXPECT_GT(s.bills, 150);
    // More than half of the bills must have been collected.
    EXPECT_GT(s.collections, s.bills / 2);
    EXPECT_EQ(count("select count(*) from cb"), s.bills);
    // Each query must find at least one row, so every case the demo is meant to show is present.
    const struct {
        const char* what;
        const char* sql;
    } present[] = {
        {"partial payments", "select count(*) from cb where isover=1 and yskye>0"},
        {"unpaid bills", "select count(*) from cb where isover=0 and istrue=1"},
        {"check-outs", "select count(*) from tf"},
        {"re-lets", "select count(*) from (select fw_id from client_into group by fw_id "
                    "having count(*)>1)"},
        {"cycles other than monthly", "select count(*) from client_into where jzlx<>'月交租'"},
        {"paydays other than the start day", "select count(distinct jfdate) from client_into"},
        {"supplementary fees", "select count(*) from bfy"},
        {"other income", "select count(*) from baseinfo where flag=8"},
        {"expenses", "select count(*) from baseinfo where flag=23"},
        {"clients with a bank account",
         "select count(*) from baseinfo where flag=2 and expand19<>''"},
    };
    for (const auto& p : present)
        EXPECT_GT(count(p.sql), 0) << p.what;
    // The last month is the one asked for.
    EXPECT_EQ(db().scalar("select max(thismonth) from cb").toString(), "202606");
    // The lists a new folder brings are used, not made twice.
    EXPECT_EQ(joined(db(), "select code from baseinfo where flag=305 order by id"),
              "现金,微信,支付宝,银行转账");
    EXPECT_EQ(joined(db(), "select code from baseinfo where flag=13 order by id"),
              "住宅,单间,一室一厅,两室一厅,商铺,三室一厅");
}

TEST_F(DemoData, TheSameSeedGivesTheSameDatabase) {
    DemoFolder again(smallDemo(7));
    ASSERT_TRUE(again.summary.outcome);
    EXPECT_EQ(again.digest(), built->digest());
    DemoFolder other(smallDemo(8));
    ASSERT_TRUE(other.summary.outcome);
    EXPECT_NE(other.digest(), built->digest());
}

// The balance a rented room carries is the one its latest money document left:
// the check-in, a collected bill or a supplementary fee of the current tenancy.
TEST_F(DemoData, EveryRoomCarriesTheBalanceItsDocumentsLeave) {
    using Event = std::tuple<QString, int, qint64, double>; // day, kind, id, balance left
    int checked = 0;
    for (const Row& room : db().select("select id,code,yskye from baseinfo where flag=4 and "
                                       "expand10=1")) {
        const qint64 id = room.integer(0);
        const auto tenancy = db().selectOne(
            "select id,startdate,yskye from client_into where istrue=1 and fw_id=?", {id});
        ASSERT_TRUE(tenancy) << room.text(1).toStdString();
        const QString start = tenancy->text(1);
        // Tuples compare day first, then kind, then id. On the same day a fee (kind 2) outranks a
        // collected bill (1), which outranks the check-in (0).
        Event latest{start, 0, tenancy->integer(0), tenancy->number(2)};
        for (const Row& bill :
             db().select("select cldate,id,yskye,ysje,ssje from cb where isover=1 and istrue=1 "
                         "and fw_id=? and cldate>=?",
                         {id, start})) {
            // Each collected bill's remaining balance equals the amount due minus the amount paid.
            EXPECT_EQ(bill.money(2), bill.money(3) - bill.money(4)) << "bill " << bill.integer(1);
            latest = std::max(latest, Event{bill.text(0), 1, bill.integer(1), bill.number(2)});
        }
        for (const Row& fee : db().select(
                 "select expand9,id,yskye from bfy where fw_id=? and expand9>=?", {id, start}))
            latest = std::max(latest, Event{fee.text(0), 2, fee.integer(1), fee.number(2)});
        // The room's yskye, as Money, must equal the balance of the latest event, converted from
        // yuan.
        EXPECT_EQ(room.money(2), Money::fromYuan(std::get<3>(latest)))
            << room.text(1).toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST_F(DemoData, BillsBelongToRentedMonthsOnceARoom) {
    // No room has two bills for the same month.
    EXPECT_EQ(count("select count(*) from (select fw_id,thismonth from cb "
                    "group by fw_id,thismonth having count(*)>1)"),
              0);
    // Each bill must fall inside a tenancy of the same room and client.
    // replace(substr(d,1,7),'-','') turns 2024-01-05 into 202401. The start month must not be
    // after the bill month, and the check-out month, when there is one, must not be before it.
    EXPECT_EQ(count("select count(*) from cb b where not exists (select 1 from client_into t "
                    "where t.fw_id=b.fw_id and t.kh_id=b.kh_id "
                    "and replace(substr(t.startdate,1,7),'-','')<=b.thismonth "
                    "and (t.tfdate is null or replace(substr(t.tfdate,1,7),'-','')>=b.thismonth))"),
              0);
    // A room let now has a bill for every month since the one after its check-in.
    EXPECT_EQ(count("select count(*) from client_into t where t.istrue=1 "
                    "and replace(substr(t.startdate,1,7),'-','')<'202606' and not exists "
                    "(select 1 from cb b where b.fw_id=t.fw_id and b.thismonth='202606')"),
              0);
}

// The building strips and the --building filters find rooms and documents
// by the building name the room carries in both its columns.
TEST_F(DemoData, RoomsAndTheirDocumentsCarryTheBuilding) {
    // Every room's expand7 names the expand4 of some flag-16 row, and its expand30 holds the same
    // name.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=4 and (expand7 is null or "
                    "expand7 not in (select expand4 from baseinfo where flag=16))"),
              0);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=4 and coalesce(expand30,'')<>"
                    "expand7"),
              0);
    // Every tenancy, bill, check-out and fee carries its room's building in glc.
    for (const char* table : {"client_into", "cb", "tf", "bfy"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 d join baseinfo r on r.id=d.fw_id "
                                       "where coalesce(d.glc,'')<>r.expand7")
                            .arg(table)),
                  0)
            << table;
    // Other income rows (flag 8) tied to a room through bm_id carry that room's building in
    // expand30.
    EXPECT_EQ(count("select count(*) from baseinfo i join baseinfo r on r.id=i.bm_id and "
                    "r.flag=4 where i.flag=8 and coalesce(i.expand30,'')<>r.expand7"),
              0);
}

TEST_F(DemoData, IdsAndDocumentNumbersAreUnique) {
    for (const char* table : {"cb", "client_into", "tf", "bfy", "baseinfo"})
        EXPECT_EQ(count(QStringLiteral("select count(*)-count(distinct id) from %1").arg(table)), 0)
            << table;
    // Document numbers are unique across all five tables. baseinfo rows count only when dj_h is
    // non-empty, and every bill must have one.
    EXPECT_EQ(count("select count(*)-count(distinct dj_h) from (select dj_h from cb union all "
                    "select dj_h from client_into union all select dj_h from tf union all select "
                    "dj_h from bfy union all select dj_h from baseinfo where dj_h<>'')"),
              0);
    EXPECT_EQ(count("select count(*) from cb where dj_h is null or dj_h=''"), 0);
}

// A folder holding any file is refused with the folderNotEmpty message. No fw.db appears there,
// and the existing file keeps its content.
TEST(DemoCommand, RefusesAFolderThatHoldsAnything) {
    TempData data;
    const QString folder = data.file(QStringLiteral("mine"));
    QDir().mkpath(folder);
    writeBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "keep");
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_NE(runCli({"demo", "--data", folder, "--rooms", "3", "--months", "1"}, out, err), 0);
    EXPECT_TRUE(errText.contains(demo::folderNotEmpty(folder))) << errText.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("fw.db"))));
    EXPECT_EQ(readBytes(QDir(folder).filePath(QStringLiteral("notes.txt"))), "keep");
}

TEST(DemoCommand, RefusesCountsThatAreNoPositiveNumbers) {
    // A zero room count, a non-numeric month count and a negative seed are each refused in a fresh
    // folder, and none leaves a database.
    const QStringList bad[] = {{"--rooms", "0"}, {"--months", "x"}, {"--seed", "-1"}};
    for (const QStringList& options : bad) {
        TempData data;
        const QString folder = data.file(QStringLiteral("new"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        EXPECT_NE(runCli(QStringList{"demo", "--data", folder} + options, out, err), 0)
            << options.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("fw.db"))));
    }
}

TEST(DemoCommand, FillsANewFolderAndSaysWhatItMade) {
    TempData data;
    const QString folder = data.file(QStringLiteral("new"));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    ASSERT_EQ(runCli({"demo", "--data", folder, "--rooms", "6", "--months", "2", "--seed", "3"},
                     out, err),
              0)
        << errText.toStdString();
    // Flushed so outText holds the summary before it is checked; the 100% progress text is
    // expected on standard error.
    out.flush();
    EXPECT_TRUE(outText.startsWith(QStringLiteral("演示数据已生成：房间 6，")))
        << outText.toStdString();
    EXPECT_TRUE(errText.contains(QStringLiteral("100%"))) << errText.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("fw.db"))));
}
