/*
 * Drives the building, room and client commands of the command line against a folder seeded with
 * one building, one room type and one let room, and checks the rows those commands write. SetUp
 * first clears the starter lists and then inserts the three baseinfo rows that every case builds
 * on. Each case calls run, which appends --data and captures the exit code, stdout and stderr.
 * json reads stdout as the one record a command printed, and lines splits it for the list
 * commands. baseRows lets the refusal case show that no failed command added a row.
 */
#include "cli_folder.h"
#include "guards.h"
#include "room_records.h"

namespace {

// Building A栋 with room A栋#101 (let, paid up to 2024-06-05), room type 一室一厅.
struct CliBaseData : CliFolder {
    void SetUp() override {
        CliFolder::SetUp();
        removeStarterLists(db());
        db().exec("insert into baseinfo(id,flag,code,expand4,tp1,expand18) values"
                  "(11,16,'江南路1号','A栋','住宅','房屋出租')");
        db().exec("insert into baseinfo(id,flag,code) values(21,13,'一室一厅')");
        // The room row points at room type 21 through expand8 and carries yj1 400, expand10 1 and
        // zjyxq 2024-06-05. The edit case checks that these same values survive an edit.
        db().exec("insert into baseinfo(id,flag,code,expand7,expand8,expand5,yj1,expand10,zjyxq,"
                  "bm_id) values(100,4,'A栋#101','A栋',21,'2000',400,1,'2024-06-05',100)");
    }
    // Counts every baseinfo row whatever its flag, so an insert by any command shows up as a
    // difference between two calls.
    int baseRows() { return value("select count(*) from baseinfo").toInt(); }
    // SkipEmptyParts drops the empty piece after the trailing newline, so output of N printed
    // lines gives a list of size N.
    QStringList lines(const CliResult& r) { return r.out.split('\n', Qt::SkipEmptyParts); }
};

} // namespace

TEST_F(CliBaseData, BuildingRoomAndClientAreSavedAsTheirFormsSaveThem) {
    // The address given with --address is saved in code, and the name given with --name is saved
    // in expand4. The checks below pin this mapping down.
    const CliResult building = run({"building", "add", "--name", "B栋", "--kind", "商铺",
                                    "--rental", "商铺出租", "--address", "江南路2号"});
    ASSERT_EQ(building.code, 0) << building.err.toStdString();
    EXPECT_EQ(json(building)["flag"].toInt(), 16);
    EXPECT_EQ(json(building)["expand4"].toString(), "B栋");
    EXPECT_EQ(json(building)["code"].toString(), "江南路2号");

    // The room is given only its building and short code 101. The saved code is built as building
    // name, '#' and short code, so it becomes B栋#101, and the short code 101 stays in expand23.
    const CliResult room =
        run({"room", "add", "--building", "B栋", "--code", "101", "--type", "一室一厅", "--rent",
             "3000", "--deposit1", "500", "--expand13", "30", "--price3", "1.2"});
    ASSERT_EQ(room.code, 0) << room.err.toStdString();
    const QJsonObject r = json(room);
    EXPECT_EQ(r["code"].toString(), "B栋#101");
    EXPECT_EQ(r["expand23"].toString(), "101");
    EXPECT_EQ(r["fwlx"].toString(), "一室一厅");
    // tp1 and expand18 are not passed on the room command line; they are copied from building B栋's
    // --kind and --rental.
    EXPECT_EQ(r["tp1"].toString(), "商铺") << "the building's kinds come along";
    EXPECT_EQ(r["expand18"].toString(), "商铺出租");
    // As in the seeded room, whose id and bm_id are both 100, bm_id holds the row's own id.
    EXPECT_EQ(r["bm_id"].toInteger(), r["id"].toInteger());
    EXPECT_DOUBLE_EQ(r["yj1"].toDouble(), 500);
    EXPECT_DOUBLE_EQ(r["z3"].toDouble(), 1.2);

    // The phone is passed with spaces around it, and the saved expand4 is the trimmed '138'.
    const CliResult client = run(
        {"client", "add", "--name", "张三", "--id-card", "110101199003071233", "--phone", " 138 "});
    ASSERT_EQ(client.code, 0) << client.err.toStdString();
    const QJsonObject c = json(client);
    EXPECT_EQ(c["flag"].toInt(), 2);
    EXPECT_EQ(c["expand4"].toString(), "138");
    // The birth date is taken from the identity number's digits 19900307, which gives 1990-03-07.
    // The seventeenth digit is 3, which is odd, and the saved sex is 男.
    EXPECT_EQ(c["expand9"].toString(), "1990-03-07") << "birth date from the identity number";
    EXPECT_EQ(c["expand1"].toString(), "男");

    // The filter 张 matches 张三, the only client, so the list prints one line.
    EXPECT_EQ(lines(run({"client", "list", "--name", "张"})).size(), 1);
    // Two rooms are listed: the seeded A栋#101 and the new B栋#101.
    EXPECT_EQ(lines(run({"room", "list"})).size(), 2);
    // --vacant leaves out A栋#101, whose expand10 is 1, and keeps only the room just added.
    const QStringList vacant = lines(run({"room", "list", "--vacant"}));
    ASSERT_EQ(vacant.size(), 1);
    EXPECT_TRUE(vacant.front().contains("B栋#101"));
}

TEST_F(CliBaseData, AnEditChangesTheBoxesGivenAndKeepsTheRoomsTenancy) {
    // The room is named as 'a栋#101' in lower case, yet the seeded 'A栋#101' is the row that
    // changes, so the room lookup does not depend on letter case.
    const CliResult edited =
        run({"room", "edit", "--room", "a栋#101", "--rent", "2200", "--memo", "朝南"});
    ASSERT_EQ(edited.code, 0) << edited.err.toStdString();
    // The row is read back from the table rather than from the printed JSON. The changed boxes are
    // myzj for --rent and expand20 for --memo.
    const Row room = *db().selectOne("select * from baseinfo where id=100");
    EXPECT_DOUBLE_EQ(room.number("myzj"), 2200);
    EXPECT_EQ(room.text("expand20"), "朝南");
    // Deposit, room type, let flag and paid-up date were not passed, so they must keep the seeded
    // 400, 21, true and 2024-06-05.
    EXPECT_DOUBLE_EQ(room.number("yj1"), 400);
    EXPECT_EQ(room.integer("expand8"), 21);
    EXPECT_TRUE(room.boolean("expand10")) << "still let";
    EXPECT_EQ(room.date("zjyxq"), QDate(2024, 6, 5));
}

TEST_F(CliBaseData, RefusalsAreTheFormsAndWriteNothing) {
    // Every case below is a command that a form would refuse. Its stderr must contain that form's
    // message, its stdout must stay empty and its exit code must be non-zero.
    const int before = baseRows();
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"building", "add", "--name", "C栋", "--kind", "住宅", "--rental", "房屋出租"},
         "房屋地址不能为空!"},
        {{"building", "add", "--name", "C栋", "--kind", "别墅"}, "--kind 不正确: 别墅"},
        {{"room", "add", "--building", "Z栋", "--code", "1"}, "--building 不正确: Z栋"},
        {{"room", "add", "--building", "A栋", "--code", "102"}, "房屋类型不能为空!"},
        {{"room", "add", "--building", "A栋", "--code", "102", "--type", "一室一厅", "--rent",
          "三千"},
         guards::kNotANumber},
        {{"room", "add", "--building", "A栋", "--code", "101", "--type", "一室一厅"},
         RoomRecords::kCodeTaken},
        {{"room", "edit", "--room", "A栋#109", "--rent", "1"}, "没有这个房号: A栋#109"},
        {{"client", "add", "--name", "李四"}, "身份证号不能为空!"},
        {{"client", "add", "--name", "李四", "--id-card", "1", "--birth", "1990-02-30"},
         "日期格式不正确"},
        {{"client", "add", "--name", "李四", "--id-card", "1", "--sex", "未知"}, "--sex 不正确"},
        {{"room", "move"}, "未知操作: move"},
    };
    // The joined arguments are streamed with each failed expectation, so the output names the
    // command that went wrong.
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // A single count taken after all cases shows that no refusal inserted a row. This includes the
    // duplicate code A栋#101 and the unknown room A栋#109.
    EXPECT_EQ(baseRows(), before);
}
