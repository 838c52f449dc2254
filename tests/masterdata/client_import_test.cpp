/*
 * Tests the two-step client import. client_import::stage reads a CSV or xlsx sheet into staging
 * rows. client_import::save turns the staged rows into client rows for the session, writes a memo
 * line for each row it skips and empties the staging. The fixture subclass writes sheets into the
 * test's data directory and lists the saved client names.
 */
#include "baseinfo_fixture.h"
#include "client_import.h"
#include "fault_injection.h"
#include "guards.h"
#include "sheet_fixtures.h"

namespace {

struct ClientImportTest : BaseinfoTest {
    QString sheet(const QByteArray& csv) {
        writeBytes(data.file("clients.csv"), csv);
        return data.file("clients.csv");
    }
    QStringList clientNames() {
        QStringList out;
        for (const Row& r : db->select("select name from baseinfo where flag=2 order by id"))
            out << r.text("name");
        return out;
    }
    client_import::SaveResult save(const Session& s) {
        return client_import::save(*db, s, clock, QStringLiteral("澄岭物业"));
    }
};

} // namespace

TEST_F(ClientImportTest, MemoNumbersFollowTheStagedRows) {
    // Sheet row 3 has no name and is not staged: sheet row 5 is number 3.
    const QString path = sheet("客户名称,联系电话,身份证号\n"
                               "张三,138,110\n"
                               ",139,\n"
                               " 李四 ,,220\n"
                               "王五, ,330\n"
                               "赵六,136,\n");
    // Of the four staged rows, 李四 has no phone and 王五 only a blank one, so both go to the memo
    // under their staged numbers 2 and 3. Only 张三 and 赵六 are saved, each with the clock's day in
    // expand15.
    const client_import::StageResult staged = client_import::stage(*db, path);
    ASSERT_TRUE(staged.outcome.ok);
    EXPECT_EQ(staged.outcome.message, client_import::kStaged);
    EXPECT_EQ(staged.rows, 4);
    const client_import::SaveResult r = save(admin);
    ASSERT_TRUE(r.outcome.ok);
    EXPECT_EQ(r.outcome.message, client_import::kSaved);
    EXPECT_EQ(r.memo,
              QStringList({"第2条数据，联系电话不能为空！", "第3条数据，联系电话不能为空！"}));
    EXPECT_EQ(r.saved, 2);
    EXPECT_EQ(clientNames(), QStringList({"张三", "赵六"}));
    const Row first = *db->selectOne("select * from baseinfo where flag=2 and name='张三'");
    EXPECT_EQ(first.text("expand4"), "138");
    EXPECT_EQ(first.text("expand2"), "110");
    EXPECT_EQ(first.date("expand15"), QDate(2021, 3, 5));
    EXPECT_TRUE(first.boolean("istrue"));
}

// Save removes what was staged, so a repeated save finds nothing. Staging the same sheet again
// creates the same client a second time, and plcb holds no rows afterwards.
TEST_F(ClientImportTest, SavingEmptiesTheStagingAndASecondImportDuplicates) {
    const QString path = sheet("名称,电话\n张三,138\n");
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(client_import::stage(*db, path).outcome.ok);
        ASSERT_TRUE(save(admin).outcome.ok);
        // A second click saves nothing more.
        EXPECT_EQ(save(admin).saved, 0);
    }
    EXPECT_EQ(clientNames(), QStringList({"张三", "张三"}));
    EXPECT_EQ(count("select count(*) from plcb"), 0);
}

// A new stage drops the rows of the earlier one but leaves the plcb row for fw_id 11, which
// staging did not write.
TEST_F(ClientImportTest, StagingReplacesEarlierClientRowsAndKeepsMeterReadings) {
    db->exec("insert into plcb(fw_id,fw_code,ts) values(11,'A#101','202103')");
    ASSERT_TRUE(client_import::stage(*db, sheet("名称\n甲\n乙\n")).outcome.ok);
    ASSERT_TRUE(client_import::stage(*db, sheet("名称\n丙\n")).outcome.ok);
    const std::vector<client_import::StagedRow> rows = client_import::staged(*db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "丙");
    EXPECT_EQ(count("select count(*) from plcb where fw_id=11"), 1);
}

// A failed stage, whether the file is not a workbook or does not exist, keeps the rows staged
// before it. A clerk without rights is refused at save, and no client is written.
TEST_F(ClientImportTest, BadFilesStageNothing) {
    ASSERT_TRUE(client_import::stage(*db, sheet("名称,电话\n甲,1\n")).outcome.ok);
    writeBytes(data.file("x.xlsx"), "not a workbook at all");
    for (const QString& path : {data.file("x.xlsx"), data.file("missing.csv")}) {
        const client_import::StageResult r = client_import::stage(*db, path);
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_TRUE(r.outcome.message.startsWith(client_import::kNotASheet));
    }
    // The rows staged before are still there to be saved.
    EXPECT_EQ(client_import::staged(*db).size(), 1u);
    EXPECT_EQ(save(clerk).outcome.message, guards::kNoDataRight);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=2"), 0);
}

// Of 10000 data rows, only sheet rows 2 to 1000 are read, so 999 are staged. The last is 客户998 (i
// = 998 on sheet row 1000), and one note names the limit.
TEST_F(ClientImportTest, ReadsRowsTwoToAThousandAndSaysSo) {
    QByteArray csv = "名称,电话\n";
    for (int i = 0; i < 10000; ++i)
        csv += "客户" + QByteArray::number(i) + ",13" + QByteArray::number(i) + "\n";
    const client_import::StageResult r = client_import::stage(*db, sheet(csv));
    ASSERT_TRUE(r.outcome.ok);
    EXPECT_EQ(r.rows, 999);
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_TRUE(r.notes[0].contains("1000"));
    EXPECT_EQ(client_import::staged(*db).back().name, "客户998");
}

// The phone cell is written as a formula and is staged as "2". The 400-character id number is cut
// to 255 characters, which produces the one note.
TEST_F(ClientImportTest, FormulasAndLongTextsFromAWorkbook) {
    const QString path = data.file("c.xlsx");
    fixtures::writeXlsx(path, {{"名称", "电话", "身份证"}, {"甲", "=1+1|2", QString(400, 'x')}});
    const client_import::StageResult r = client_import::stage(*db, path);
    ASSERT_TRUE(r.outcome.ok);
    EXPECT_EQ(r.notes.size(), 1); // the cut text
    const std::vector<client_import::StagedRow> rows = client_import::staged(*db);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].phone, "2");
    EXPECT_EQ(rows[0].idNumber.size(), 255);
}

TEST_F(ClientImportTest, StageAndSaveAreAllOrNothing) {
    const QString path = sheet("名称,电话\n甲,1\n乙,2\n丙,\n");
    expectAtomic(*db, [&] { return (client_import::stage(*db, path).outcome).ok; });
    // stage runs once more outside expectAtomic so that save has staged rows to work on.
    ASSERT_TRUE(client_import::stage(*db, path).outcome.ok);
    expectAtomic(*db, [&] { return (save(admin).outcome).ok; });
}
