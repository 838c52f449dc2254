/*
 * Checks that --today sets the day a command works on: a check-in's dates and defaults and a
 * collection's date follow it. A malformed day is refused with exit code 2 before any tenancy is
 * written. The fixture adds vacant room A#101 and client 张三 and sets cs.mrjz to -1.
 */
#include "cli_folder.h"

namespace {

// Vacant room A#101 (rent 3000) and client 张三; the payday follows the start.
struct CliOperatorDay : CliFolder {
    void SetUp() override {
        CliFolder::SetUp();
        db().exec("insert into baseinfo(id,flag,code,expand7,expand5,expand4,yj1) values"
                  "(100,4,'A#101','A栋','3000','0',0)");
        db().exec("insert into baseinfo(id,flag,name,expand2) values(101,2,'张三','1')");
        db().exec("update cs set mrjz=-1");
    }
};

} // namespace

TEST_F(CliOperatorDay, TodayDatesTheWorkAndItsDefaults) {
    // The check-in is started on 2024-04-20 with no other dates given. Every date in the record is
    // derived from that day.
    const CliResult in =
        run({"checkin", "--room", "A#101", "--client", "张三", "--today", "2024-04-20"});
    ASSERT_EQ(in.code, 0) << in.err.toStdString();
    const QJsonObject t = json(in);
    // The end date is one year on less a day, 2025-04-19. kdrq is the start day itself, the payday
    // is 19, and the room is paid up to 2024-05-19, a month after that payday's first date.
    EXPECT_EQ(t["startdate"].toString(), "2024-04-20");
    EXPECT_EQ(t["enddate"].toString(), "2025-04-19");
    EXPECT_EQ(t["kdrq"].toString(), "2024-04-20");
    EXPECT_EQ(t["jfdate"].toInt(), 19) << "the day before the start's day";
    EXPECT_EQ(t["zjyxq"].toString(), "2024-05-19");

    db().exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,zjyxq,ysje,zj,ssje,isover,istrue) "
              "values(1,100,'A#101','张三','202404','2024-05-19',900,900,900,0,1)");
    // The collection's cldate is 2024-04-25, the day given with --today.
    const CliResult paid =
        run({"collect", "--bill", "1", "--amount", "900", "--today", "2024-04-25"});
    ASSERT_EQ(paid.code, 0) << paid.err.toStdString();
    EXPECT_EQ(json(paid)["cldate"].toString(), "2024-04-25");
}

TEST_F(CliOperatorDay, ADayThatIsNoneIsRefusedBeforeAnythingIsWritten) {
    // The four days are an impossible date, a day without dashes, an empty string and a month and
    // day without leading zeros. Each one must end the run with code 2 and the same message naming
    // --today.
    for (const QString day : {"2024-02-30", "20240420", "", "2024-4-2"}) {
        const CliResult r = run({"checkin", "--room", "A#101", "--client", "张三", "--today", day});
        EXPECT_EQ(r.code, 2) << day.toStdString();
        EXPECT_TRUE(r.err.contains("日期格式不正确,请输入yyyy-MM-dd: --today"))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    // No client_into row exists after all four runs, so the day is checked before the check-in
    // writes anything.
    EXPECT_EQ(value("select count(*) from client_into").toInt(), 0);
}
