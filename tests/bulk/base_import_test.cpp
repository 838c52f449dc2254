/*
 * Tests the base-data import. `importSheet` reads a sheet into the `drb` staging table and gives
 * the staged id range. `save` turns that range into buildings, rooms and clients in `baseinfo` and
 * tenancies in `client_into`, with memo lines for refused or already existing entries. The fixture
 * writes the sheet under two heading rows, stages it, then saves with a fixed clock and a region
 * table. Further cases cover date errors that stop an import, the row limit, the template read
 * back, an all-or-nothing save under injected faults, and the `import-base` command.
 */
#include "base_import.h"
#include "cli_commands.h"
#include "clock.h"
#include "database.h"
#include "fault_injection.h"
#include "settings.h"
#include "temp_data.h"
#include "util/id_card.h"
#include "util/region_table.h"

#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// A man born 1990-03-07 in region 110101, with his check character.
QString idNumber() {
    // The check character is computed from the first 17 characters, so the number stays checkable
    // and the birth date and sex can be read from it.
    const QString first17 = QStringLiteral("11010119900307123");
    return first17 + util::idCheckCharacter(first17);
}

// Staged lines in the sheet's column order; missing cells are empty.
class BaseImport : public ::testing::Test {
protected:
    void writeSheet(const QStringList& lines) {
        QFile f(sheetPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The two heading rows come before the data, so the first data line is row 3 of the sheet.
        f.write("客户资料,,,,,,目前房屋情况\n楼栋号,房号,内部编码,客户名称\n" +
                lines.join('\n').toUtf8() + "\n");
    }
    // Stages the lines as the import does and gives their range.
    base_import::Staged stage(const QStringList& lines) {
        writeSheet(lines);
        // Failures are `EXPECT`s, not `ASSERT`s, so the test goes on with whatever range was
        // staged.
        const base_import::Imported imported = base_import::importSheet(*db, sheetPath);
        EXPECT_TRUE(imported.outcome) << imported.outcome.message.toStdString();
        EXPECT_TRUE(imported.dateError.isEmpty()) << imported.dateError.toStdString();
        return imported.staged;
    }
    base_import::Saved save(const base_import::Staged& staged) {
        return base_import::save(*db, clock, regions, staged);
    }
    int count(const char* sql) { return db->scalar(QString::fromUtf8(sql)).toInt(); }

    // Members initialise in declaration order, so `data` exists before `db` and `sheetPath` are
    // taken from it.
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    QString sheetPath = data.file("base.csv");
    // The client's `expand15` takes this day, 2024-06-08, when it is saved.
    FixedClock clock{QDateTime(QDate(2024, 6, 8), QTime(9, 0))};
    util::RegionTable regions;
};

// Columns: building, room, code, name, id, phone, cycle, payday, balance,
// paid up to, rent, fees 1-8, prices 1-4, area, start, end, deposit, rent
// at check-in, receivable, received.
TEST_F(BaseImport, CreatesBuildingsRoomsClientsAndTenancies) {
    // The three lines are an occupied room with every column filled, a room with only its rent (so
    // it stays vacant and makes no client), and a room in a second building with an empty cycle.
    const base_import::Staged staged = stage({
        "A,101,N-101,张三," + idNumber() +
            ",13800000001,季度交租,31,100,2024-06-30,1500,50,,,,,,,,3,4,1.2,2.5,30,2024-01-01,"
            "2024-12-31,3000,1500,4500,4000",
        "A,102,N-102,,,,,,,,1200",
        "B栋,201,,李四,,13900000002,,5,,2024-07-05,800,,,,,,,,,,,,,,2024-01-05,2025-01-04",
    });
    const base_import::Saved saved = save(staged);
    ASSERT_TRUE(saved.outcome) << saved.outcome.message.toStdString();
    EXPECT_EQ(saved.outcome.message, base_import::kProcessed);
    EXPECT_TRUE(saved.memo.isEmpty()) << saved.memo.join('\n').toStdString();
    // The counts come from the lines: buildings A and B栋, three rooms, and two named clients, each
    // with one tenancy.
    EXPECT_EQ(saved.buildings, 2);
    EXPECT_EQ(saved.rooms, 3);
    EXPECT_EQ(saved.clients, 2);
    EXPECT_EQ(saved.tenancies, 2);

    // A one-letter building is named the program's way; the ids follow the
    // base id of the line in the order building, room, client.
    const Row building = *db->selectOne("select * from baseinfo where flag=16 and id=1+(select "
                                        "min(id) from maxvalue where tablename='baseinfo')");
    EXPECT_EQ(building.text("expand4"), QStringLiteral("A栋"));
    EXPECT_EQ(building.text("expand30"), QStringLiteral("A栋"));
    EXPECT_EQ(building.text("expand18"), QStringLiteral("房屋出租"));
    const Row room = *db->selectOne("select * from baseinfo where flag=4 and code='A栋#101'");
    EXPECT_EQ(room.integer("id"), building.integer("id") + 1);
    EXPECT_TRUE(room.boolean("expand10"));
    EXPECT_EQ(room.text("zjyxq"), "2024-06-30");
    EXPECT_EQ(room.text("zjyxq_sd"), "2024-06-30");
    EXPECT_DOUBLE_EQ(room.number("expand5"), 1500);
    EXPECT_EQ(room.text("myzj"), "1500");
    // The deposit cell is kept as text in `expand4` and also stored as a number in `yj1`.
    EXPECT_EQ(room.text("expand4"), "3000"); // deposit, a text column: as staged
    EXPECT_DOUBLE_EQ(room.number("yj1"), 3000);
    EXPECT_DOUBLE_EQ(room.number("expand13"), 50);
    EXPECT_DOUBLE_EQ(room.number("expand14"), 0);
    EXPECT_DOUBLE_EQ(room.number("z3"), 1.2);
    EXPECT_DOUBLE_EQ(room.number("yskye"), 100);
    EXPECT_EQ(room.text("expand1"), "30");
    EXPECT_EQ(room.text("dxze"), "N-101");
    EXPECT_EQ(room.text("fwlx"), QStringLiteral("套房"));
    EXPECT_EQ(room.integer("expand8"), 2);
    EXPECT_EQ(room.integer("bl4"), 1);
    EXPECT_TRUE(room.isNull("bm_id"));

    const Row client = *db->selectOne("select * from baseinfo where flag=2 and name='张三'");
    EXPECT_EQ(client.integer("id"), room.integer("id") + 1);
    EXPECT_EQ(client.text("code"), QString::number(client.integer("id")));
    EXPECT_EQ(client.integer("expand8"), room.integer("id"));
    EXPECT_EQ(client.text("expand1"), QStringLiteral("男"));
    EXPECT_EQ(client.text("expand9"), "1990-03-07");
    EXPECT_EQ(client.text("expand15"), "2024-06-08");
    EXPECT_EQ(client.text("expand30"), QStringLiteral("A栋"));

    const Row tenancy = *db->selectOne("select * from client_into where zkhname='张三'");
    EXPECT_EQ(tenancy.text("hth"), QString::number(tenancy.integer("id")));
    // The allocated number itself is skipped, and the one used is recorded.
    EXPECT_EQ(tenancy.integer("id"), 2);
    EXPECT_EQ(db->scalar("select id from client_into where zkhname='李四'").toInt(), 4);
    EXPECT_EQ(db->scalar("select max(id) from maxvalue where tablename='client_into'").toInt(), 4);
    EXPECT_EQ(tenancy.integer("fw_id"), room.integer("id"));
    EXPECT_EQ(tenancy.integer("kh_id"), client.integer("id"));
    EXPECT_EQ(tenancy.text("jzlx"), QStringLiteral("季度交租"));
    EXPECT_EQ(tenancy.text("jzlx_old"), QStringLiteral("季度交租"));
    // Payday 31 is stored as 0. The next test shows 30 and 29 also become 0, while 5 stays 5.
    EXPECT_EQ(tenancy.integer("jfdate"), 0); // past the 28th: the month's end
    EXPECT_EQ(tenancy.text("kdrq"), "2024-01-01");
    EXPECT_EQ(tenancy.text("zjyxq_zx"), "2024-06-30");
    // 500 equals the line's receivable of 4500 less the 4000 received. The room's `yskye` of 100
    // is the balance cell.
    EXPECT_DOUBLE_EQ(tenancy.number("yskye"), 500);
    // The deposit total is its parts, as on the room: a check-out refunds the parts.
    EXPECT_DOUBLE_EQ(tenancy.number("sbyj"), 3000);
    EXPECT_DOUBLE_EQ(tenancy.number("yj1") + tenancy.number("yj2") + tenancy.number("yj3") +
                         tenancy.number("yj4"),
                     3000);
    EXPECT_EQ(tenancy.text("fwcode"), "N-101");
    // Check-in numbers run in save order, padded to seven digits.
    EXPECT_EQ(tenancy.text("dj_h"), "Rzd0000001");

    const Row vacant = *db->selectOne("select * from baseinfo where flag=4 and code='A栋#102'");
    EXPECT_FALSE(vacant.boolean("expand10"));
    EXPECT_TRUE(vacant.isNull("zjyxq"));
    EXPECT_EQ(count("select count(*) from baseinfo where flag=16 and expand4='A栋'"), 1);

    const Row monthly = *db->selectOne("select * from client_into where zkhname='李四'");
    // An empty cycle cell is saved as 月交租.
    EXPECT_EQ(monthly.text("jzlx"), QStringLiteral("月交租")); // empty cycle
    EXPECT_EQ(monthly.integer("jfdate"), 5);
    EXPECT_EQ(monthly.text("glc"), QStringLiteral("B栋"));
    EXPECT_EQ(monthly.text("dj_h"), "Rzd0000002");
    // A client without a checkable number gets the short form.
    EXPECT_TRUE(db->selectOne("select * from baseinfo where name='李四'")->isNull("expand9"));
    // The last baseinfo id used is recorded.
    EXPECT_EQ(db->scalar("select max(id) from maxvalue where tablename='baseinfo'").toLongLong(),
              db->scalar("select max(id) from baseinfo").toLongLong());
}

TEST_F(BaseImport, RefusedLinesCreateNothing) {
    // Cells follow the field list below. Cells left off the end are not inserted at all, which is
    // not the same as an empty cell.
    struct Case {
        const char* cells; // building,room,code,name,id,phone,cycle,payday,balance,paid up to
        const char* memo;
    };
    const Case cases[] = {
        {" ,1", "第1条数据，楼栋号不能为空！"},
        {"A, ", "第1条数据，房号不能为空！"},
        {"A,1,,张三,,,按天交租,5,,2024-06-30", "第1条数据，收费类型填写不正确！"},
        {"A,1,,张三,,,半月交租,5,,2024-06-30", "第1条数据，收费类型填写不正确！"},
        {"A,1,,张三,,,月交租,,,2024-06-30", "第1条数据，结算时间填写不正确！"},
        {"A,1,,张三,,,月交租,5.5,,2024-06-30", "第1条数据，结算时间填写不正确！"},
        {"A,1,,张三,,,月交租,-1,,2024-06-30", "第1条数据，结算时间填写不正确！"},
        {"A,1,,张三,,,月交租,5,一百,2024-06-30", "第1条数据，目前结余填写不正确！"},
        {"A,1,,,,,,,,,1e20", "第1条数据，每月租金填写不正确！"},
        {"A,1,,张三,,,月交租,5,,", "第1条数据，目前租金有效期填写不正确！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        // The table is emptied each time, so the one-line range holds only this case's line.
        db->exec("delete from drb");
        // Straight into drb: the import itself never stages an empty building.
        const QStringList cells = QString::fromUtf8(c.cells).split(',');
        const QStringList fields = {"expand7", "code",   "nbbm",  "name",  "expand2", "expand4",
                                    "jzlx",    "jfdate", "yskye", "zjyxq", "expand5"};
        QVariantMap line;
        for (int i = 0; i < cells.size(); ++i)
            line.insert(fields[i], i == 9 && cells[i].isEmpty() ? QVariant() : QVariant(cells[i]));
        // Start and end dates are filled, so only the cell under test can refuse the line.
        line.insert("startdate", "2024-01-01");
        line.insert("enddate", "2024-12-31");
        db->insert("drb", line);
        const qint64 id = db->scalar("select max(id) from drb").toLongLong();
        const base_import::Saved saved = save({id, id});
        ASSERT_TRUE(saved.outcome);
        EXPECT_EQ(saved.memo.join('|').toStdString(), std::string(c.memo));
        // A refused line creates nothing, not even the building named on it.
        EXPECT_EQ(count("select count(*) from baseinfo"), 0);
        EXPECT_EQ(count("select count(*) from client_into"), 0);
    }
}

TEST_F(BaseImport, ExistingRoomsAndClientsAreReused) {
    const QString number = idNumber();
    // Set up beforehand: client 王五 with the same identity number, building C栋, and its vacant room
    // 52.
    db->exec("insert into baseinfo(id,flag,name,expand2,istrue) values(50,2,'王五',?,1)", {number});
    db->exec("insert into baseinfo(id,flag,expand4) values(51,16,'C栋')");
    db->exec("insert into baseinfo(id,flag,code,expand7,expand10,expand5) "
             "values(52,4,'C栋#1','C栋',0,900)");
    // A is named A栋, so the first two lines name the same room and the second finds it taken. The
    // third line lets the existing room 52. The fourth gives the existing client another room.
    const base_import::Saved saved = save(stage({
        "A,1,,王五," + number + ",,,5,,2024-06-30,,,,,,,,,,,,,,,2024-01-01,2024-12-31",
        "A栋,1,,赵六,,,,5,,2024-06-30,,,,,,,,,,,,,,,2024-01-01,2024-12-31",
        "C栋,1,,钱七,,,,30,,2024-06-30,1000,,,,,,,,,,,,,,2024-01-01,2024-12-31",
        "A,2,,王五," + number + ",,,29,,2024-06-29,,,,,,,,,,,,,,,2024-01-01,2024-12-31",
    }));
    ASSERT_TRUE(saved.outcome);
    // One memo line per line that found an existing client or room, in sheet order.
    EXPECT_EQ(
        saved.memo.join('\n').toStdString(),
        QStringList({"王五该客户资料已经存在，不进行处理！", "A栋#1房号已经存在，不进行处理！",
                     "C栋#1房号已经存在，不进行处理！", "王五该客户资料已经存在，不进行处理！"})
            .join('\n')
            .toStdString());
    // The same client holds two rooms; the second line of A栋#1 made nothing.
    EXPECT_EQ(count("select count(*) from client_into where kh_id=50"), 2);
    EXPECT_EQ(count("select count(*) from client_into where zkhname='赵六'"), 0);
    EXPECT_EQ(count("select count(*) from baseinfo where name='赵六'"), 0);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=2 and name='王五'"), 1);
    // The vacant room is let to a new client and left as it was otherwise.
    const Row room = *db->selectOne("select * from baseinfo where id=52");
    EXPECT_TRUE(room.boolean("expand10"));
    EXPECT_DOUBLE_EQ(room.number("expand5"), 900);
    EXPECT_TRUE(room.isNull("zjyxq"));
    const Row tenancy = *db->selectOne("select * from client_into where zkhname='钱七'");
    EXPECT_EQ(tenancy.integer("fw_id"), 52);
    // Payday 30 is stored as 0 like 31, and the 29 of the A栋#2 line below as well.
    EXPECT_EQ(tenancy.integer("jfdate"), 0);
    EXPECT_DOUBLE_EQ(tenancy.number("fwzj"), 1000);
    EXPECT_EQ(db->scalar("select expand8 from baseinfo where name='钱七'").toLongLong(), 52);
    EXPECT_EQ(db->scalar("select jfdate from client_into where fw_code='A栋#2'").toInt(), 0);
    // Only A栋 is added to the existing C栋.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=16"), 2);

    // A second run finds every room and makes nothing new.
    const int tenancies = count("select count(*) from client_into");
    // This re-saves the whole `drb` range. Every room now exists, so each line is reported and
    // nothing is made.
    const base_import::Saved again = save({db->scalar("select min(id) from drb").toLongLong(),
                                           db->scalar("select max(id) from drb").toLongLong()});
    EXPECT_EQ(count("select count(*) from client_into"), tenancies);
    EXPECT_EQ(again.rooms + again.clients + again.tenancies + again.buildings, 0);
}

TEST_F(BaseImport, ImportStopsAtADateThatIsNoDate) {
    // The second line has no building and is passed over. The third line's start date cannot be
    // read, so the import stops there and the fourth line is never staged.
    writeSheet({"A,101,,张三,,,,5,,2024-06-30,,,,,,,,,,,,,,,2024-01-01,2024-12-31", ",999,,ignored",
                "A,102,,李四,,,,5,,2024-06-30,,,,,,,,,,,,,,,2024-13-45,2024-12-31",
                "A,103,,王五,,,,5,,2024-06-30"});
    const base_import::Imported imported = base_import::importSheet(*db, sheetPath);
    ASSERT_TRUE(imported.outcome);
    EXPECT_EQ(imported.dateError, QStringLiteral("房号：102的开始日期格式错误"));
    EXPECT_EQ(imported.lines, 1);
    const base_import::Query q = base_import::stagedQuery(imported.staged);
    const std::vector<Row> rows = db->select(q.sql, q.values);
    ASSERT_EQ(rows.size(), 1u);
    // `glc` keeps the building as written, "A", not the saved name A栋.
    EXPECT_EQ(rows[0].text("glc"), "A");
    EXPECT_EQ(rows[0].text("startdate"), "2024-01-01");

    // Earlier imports stay in drb but are not part of the next one.
    writeSheet({"B,1"});
    const base_import::Imported next = base_import::importSheet(*db, sheetPath);
    // A one-line import gives a range whose first and last ids are equal.
    EXPECT_EQ(next.staged.first, next.staged.last);
    // The first import's one staged line is still in `drb`, next to this one.
    EXPECT_EQ(count("select count(*) from drb"), 2);
}

// What an import leaves out is said, not dropped silently; a date error on
// the first line explains itself.
TEST_F(BaseImport, AnImportSaysWhatItDidNotRead) {
    // 2998 lines fill rows 3 to 3000, the last row the import reads.
    const QStringList rooms = QStringList(2998, QStringLiteral("A,1"));
    const struct {
        const char* what;
        QStringList lines;
        int staged;
        QStringList notes;
    } cases[] = {
        {"only the headings", {}, 0, {base_import::kNoLines}},
        {"no line with a building", {",101,,张三", " ,102"}, 0, {base_import::kNoLines}},
        {"a date error on the first line", {"A,101,,张三,,,,5,,2024-13-45"}, 0, {}},
        {"rows 3 to 3000", rooms, 2998, {}},
        {"a row after row 3000", rooms + QStringList{"A,2"}, 2998, {"第3001行以后未读入"}},
    };
    for (const auto& c : cases) {
        writeSheet(c.lines);
        const base_import::Imported imported = base_import::importSheet(*db, sheetPath);
        ASSERT_TRUE(imported.outcome) << c.what;
        EXPECT_EQ(imported.lines, c.staged) << c.what;
        EXPECT_EQ(imported.notes, c.notes) << c.what;
    }
}

TEST_F(BaseImport, TheTemplateReadsBackAsItsSampleLine) {
    const QString path = data.file("template.xlsx");
    // Writing the template also stages its sample line in `drb`. The sample's dates and payday
    // follow the fixed clock's day, 2024-06-08.
    const base_import::Template made = base_import::writeTemplate(*db, clock, FieldNames{}, path);
    ASSERT_TRUE(made.outcome) << made.outcome.message.toStdString();
    EXPECT_EQ(count("select count(*) from drb"), 1);
    sheetPath = path;
    const base_import::Imported imported = base_import::importSheet(*db, path);
    ASSERT_TRUE(imported.outcome) << imported.outcome.message.toStdString();
    ASSERT_EQ(imported.lines, 1) << imported.dateError.toStdString();
    const base_import::Query q = base_import::stagedQuery(imported.staged);
    const Row sample = *db->selectOne(q.sql, q.values);
    EXPECT_EQ(sample.text("expand7"), QStringLiteral("A栋"));
    EXPECT_EQ(sample.text("code"), "101");
    EXPECT_EQ(sample.text("name"), QStringLiteral("张三"));
    EXPECT_EQ(sample.text("jfdate"), "8");
    EXPECT_EQ(sample.text("zjyxq"), "2024-06-08");
    EXPECT_EQ(sample.text("enddate"), "2024-06-08");
    // Left in the sheet, the sample line is imported like any other.
    EXPECT_EQ(save(imported.staged).tenancies, 1);
}

TEST_F(BaseImport, TheSaveIsAllOrNothing) {
    const base_import::Staged staged = stage({
        "A,101,,张三," + idNumber() + ",,,5,,2024-06-30,,,,,,,,,,,,,,,2024-01-01,2024-12-31",
        "A,102",
    });
    // `expectAtomic` runs the save repeatedly and must report at least 10 runs. Afterwards there
    // is exactly one tenancy, from the one line that names a client, so the runs left no partial
    // or doubled tenancy behind.
    EXPECT_GE(expectAtomic(*db, [&] { return save(staged).outcome.ok; }), 10);
    EXPECT_EQ(count("select count(*) from client_into"), 1);
}

// The data folder is always appended, standard error is captured and dropped, and only the exit
// code is returned; standard output is given back on request.
int cli(QStringList args, const QString& dir, QString* out = nullptr) {
    args << "--data" << dir;
    QString o, e;
    QTextStream os(&o), es(&e);
    const int code = runCli(args, os, es);
    os.flush();
    if (out)
        *out = o;
    return code;
}

TEST(ImportBaseCli, StagesAndSavesASheet) {
    TempData data;
    ASSERT_EQ(cli({"init"}, data.path()), 0);
    QFile sheet(data.file("base.csv"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // "a" and "b" stand in for the two heading rows; the last line has an empty room.
    sheet.write("a\nb\nA,101,,张三,,,,5,,2024-06-30,,,,,,,,,,,,,,,2024-01-01,2024-12-31\n"
                "A,,\n");
    sheet.close();
    QString out;
    ASSERT_EQ(cli({"import-base", data.file("base.csv")}, data.path(), &out), 0);
    // Without `--save` the sheet is only staged, and two lines are printed.
    EXPECT_EQ(out.count('\n'), 2);
    // With `--save` the exit code is 1 here, next to one tenancy and one memo line for the line
    // with the empty room.
    ASSERT_EQ(cli({"import-base", data.file("base.csv"), "--save"}, data.path(), &out), 1);
    EXPECT_TRUE(out.contains("\"tenancies\":1")) << out.toStdString();
    EXPECT_TRUE(out.contains("\"memo\":1")) << out.toStdString();
}

} // namespace
