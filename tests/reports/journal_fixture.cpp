/*
 * Builds a temporary data folder that holds a year of bookkeeping for the journal tests. The
 * constructor first runs the command line's init. It then inserts master data directly, drives
 * check-ins, settlements, collections, fees and check-outs through the command line, and finally
 * inserts the document rows directly. This order gives the commands in activity a database that
 * already holds the rooms, clients and payment methods they name. must turns any nonzero exit code
 * into a test failure that reports the command and its error output.
 */
#include "journal_fixture.h"
#include "cli_runner.h"

#include "cli_commands.h"

#include <QDir>
#include <gtest/gtest.h>

// dir_ is built from data_, which the class declares before dir_, so data_ is constructed first.
// Reordering those members would read an unconstructed object.
JournalFixture::JournalFixture() : dir_(data_.file(QStringLiteral("office"))) {
    // init makes the database that open() later needs, since open does not create one.
    must({"init"});
    masterData();
    activity();
    documents();
}

std::unique_ptr<Database> JournalFixture::open() const {
    Database::Options o;
    // With create off, open relies on init having made fw.db in dir_.
    o.create = false;
    return Database::openSqlite(QDir(dir_).filePath("fw.db"), o);
}

JournalFixture::Result JournalFixture::cli(QStringList args) const {
    // args is taken by value, so appending --data leaves the caller's list unchanged.
    args << "--data" << dir_;
    return runCliCaptured(args);
}

void JournalFixture::must(const QStringList& args) const {
    const Result r = cli(args);
    // ASSERT_EQ returns only from must, not from the constructor, so a failed command is recorded
    // and the steps after it still run.
    ASSERT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
}

void JournalFixture::masterData() const {
    auto db = open();
    db->exec("insert into baseinfo(id,flag,code,expand4) values(11,16,'江南路1号','A栋'),"
             "(12,16,'江南路2号','B栋')");
    // Rents and deposits match what the check-ins pass: A#101 3000/1000, A#102 1500/500, B#201
    // 4500/2000.
    db->exec("insert into baseinfo(id,flag,code,fwlx,expand7,expand30,bm_id,expand5,yj1) values"
             "(101,4,'A#101','一室一厅','A栋','A栋',1,3000,1000),"
             "(102,4,'A#102','单间','A栋','A栋',2,1500,500),"
             "(201,4,'B#201','两室一厅','B栋','B栋',3,4500,2000)");
    db->exec("insert into baseinfo(id,flag,name,expand2,expand4,istrue) values"
             "(301,2,'张三','110101199003071234','138',1),(302,2,'李四','2','139',1),"
             "(303,2,'王五','3','137',1)");
    // The two payment methods that --method names below.
    db->exec("insert into baseinfo(id,flag,code) values(31,305,'现金'),(32,305,'转账')");
}

void JournalFixture::activity() const {
    // Received 4000 is the 1000 deposit plus 3000 of rent.
    must({"checkin",  "--room",   "A#101",      "--client", "张三",       "--start", "2024-01-05",
          "--payday", "5",        "--deposit1", "1000",     "--rent",     "3000",    "--received",
          "4000",     "--method", "现金",       "--date",   "2024-01-05", "--memo",  "押一付一"});
    // A quarterly cycle: the rent of 13500 is 3 × 4500, and the received 15500 adds the 2000
    // deposit.
    must({"checkin",  "--room",     "B#201",   "--client", "王五",       "--start", "2024-02-10",
          "--payday", "10",         "--cycle", "季度交租", "--deposit1", "2000",    "--rent",
          "13500",    "--received", "15500",   "--method", "转账",       "--date",  "2024-02-08"});
    must({"checkin", "--room", "A#102", "--client", "李四", "--start", "2024-03-01", "--payday",
          "1", "--deposit1", "500", "--rent", "1500", "--received", "2000", "--date",
          "2024-03-01"});
    // Settles and then collects A#101 for February and March. Each date comes from the month, so
    // 202402 gives 2024-02-05 for settling and 2024-02-06 for collecting. March is collected at
    // 2900, below its rent.
    for (const char* month : {"202402", "202403"}) {
        must({"settle", "--room", "A#101", "--month", month, "--readings",
              QString(month) == "202402" ? "0,10,100,0" : "0,18,190,0", "--date",
              QString(month).left(4) + "-" + QString(month).right(2) + "-05"});
        must({"collect", "--room", "A#101", "--month", month, "--amount",
              QString(month) == "202402" ? "3000" : "2900", "--method", "现金", "--date",
              QString(month).left(4) + "-" + QString(month).right(2) + "-06"});
    }
    must({"settle", "--room", "A#102", "--month", "202404", "--readings", "0,5,40,0", "--date",
          "2024-04-01"});
    must({"collect", "--room", "A#102", "--month", "202404", "--amount", "1500", "--date",
          "2024-04-02"});
    must({"fee", "--room", "A#101", "--yj1", "200", "--received", "300", "--date", "2024-05-10",
          "--method", "现金", "--memo", "补押金"});
    // A negative fee and a negative received amount record money paid out rather than taken in.
    must({"fee", "--room", "B#201", "--fwzj", "-600", "--received", "-600", "--date", "2024-05-12",
          "--memo", "退多收房租"});
    must({"checkout", "--room", "A#101", "--rent-due", "100", "--penalty", "0", "--date",
          "2024-06-30", "--method", "现金", "--memo", "合同期满"});
    // A negative rent due records rent refunded at check-out, as opposed to A#101's rent still
    // owed.
    must({"checkout", "--room", "B#201", "--rent-due", "-200", "--date", "2024-07-15", "--memo",
          "提前退租"});
    // The A#102 April bill lost its collection date (an older version left it empty).
    open()->exec("update cb set cldate=null where fw_code='A#102'");
}

void JournalFixture::documents() const {
    auto db = open();
    // Document rows with their date in expand9 and their amount in expand12: a reservation deposit
    // and its refund, a zero deposit, other income, and two other expenses. The name of the last
    // expense contains A#101, which the room-text test relies on.
    db->exec("insert into baseinfo(id,flag,dj_h,code,name,expand30,expand3,expand9,expand12,"
             "expand20,zdb) values"
             "(401,29,'DJ0000001','A#102','赵六','A栋',null,'2024-02-20',500,'订房','system'),"
             "(402,29,'DJ0000002','A#102','赵六','A栋',null,'2024-02-25',-500,'退订','system'),"
             "(403,29,'DJ0000003','B#201','钱七','B栋',null,'2024-08-01',0,'免订金','system'),"
             "(404,8,'QS0000001','A#101','张三','A栋','张三','2024-03-15',120,'车位','system'),"
             "(405,23,'QZ0000001',null,'水管维修',null,null,'2024-04-18',350,'A栋水管','system'),"
             "(406,23,'QZ0000002',null,'A#101门锁',null,null,'2024-09-03',80,'换锁','system')");
}
