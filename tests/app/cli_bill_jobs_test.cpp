/*
 * Checks the bill jobs of the command line: undoing a collection, deleting a bill, and collecting
 * a payment that carries a renewal rent. The fixture is a room let to 张三 with three cb bills.
 * bills folds each bill's id, isover and fwzj_new into one string, so comparing it before and
 * after shows any change a refused job made. A refused job must exit non-zero, name its message on
 * stderr and print nothing. The last case calls collectWithRenewal directly on the test's own data
 * module and hands that call to expectAtomic.
 */
#include "cli_collect.h"
#include "cli_folder.h"
#include "collection.h"
#include "fault_injection.h"

namespace {

// Room A#101 (rent 3000) let to 张三; bill 1 of June unpaid, bill 2 of May
// paid, bill 3 unpaid for a room that has since gone.
struct CliBills : CliFolder {
    void SetUp() override {
        CliFolder::SetUp();
        // Room 100 has rent '3000' stored as text in expand5, balance yskye 0, expand10 1 and a
        // paid-up date of 2024-06-05.
        db().exec("insert into baseinfo(id,flag,code,expand5,zjyxq,yskye,expand10) values"
                  "(100,4,'A#101','3000','2024-06-05',0,1)");
        db().exec("insert into baseinfo(id,flag,name) values(101,2,'张三')");
        db().exec("insert into baseinfo(id,flag,code) values(102,305,'现金')");
        // The tenancy links room 100 to client 101 with jfdate 5.
        db().exec("insert into client_into(id,fw_id,fw_code,kh_id,zkhname,jzlx,jfdate,istrue) "
                  "values(1,100,'A#101',101,'张三','月交租',5,1)");
        // Bill 1 is open. Bill 2 is collected, with isover 1 and cldate set. Bill 3 is open but
        // points at room 999, which has no baseinfo row.
        db().exec("insert into cb(id,fw_id,fw_code,lxr,thismonth,zjyxq,ysje,zj,ssje,isover,istrue,"
                  "fwzj_new,cldate) values"
                  "(1,100,'A#101','张三','202406','2024-07-05',1000,1000,1000,0,1,0,null),"
                  "(2,100,'A#101','张三','202405','2024-06-05',1000,1000,1000,1,1,0,'2024-05-06'),"
                  "(3,999,'A#999','李四','202406','2024-07-05',800,800,800,0,1,0,null)");
    }
    // coalesce turns a null fwzj_new into 0, so a bill with no renewal folds to the same text as
    // one renewed at 0, for example '1:0:0'.
    QString bills() {
        return joined(db(),
                      "select id||':'||isover||':'||coalesce(fwzj_new,0) from cb order by id");
    }
    // The rent is read from expand5, the text column, and turned into a number for the
    // comparisons.
    double roomRent() { return value("select expand5 from baseinfo where id=100").toDouble(); }
};

} // namespace

TEST_F(CliBills, UndoneCollectionAndDeletedBillAreThoseOfTheWindows) {
    // Bill 2 is the collected one, so undo sets its isover back to 0 both in the printed record
    // and in the table.
    const CliResult undone = run({"undo-collection", "--bill", "2"});
    ASSERT_EQ(undone.code, 0) << undone.err.toStdString();
    EXPECT_EQ(json(undone)["id"].toInteger(), 2);
    EXPECT_EQ(json(undone)["isover"].toInteger(), 0);
    EXPECT_EQ(value("select isover from cb where id=2").toInt(), 0);

    // Bill 1 is still open. delete-bill prints the record it removes, including thismonth 202406,
    // and afterwards no row with id 1 is left.
    const CliResult deleted = run({"delete-bill", "--bill", "1"});
    ASSERT_EQ(deleted.code, 0) << deleted.err.toStdString();
    EXPECT_EQ(json(deleted)["id"].toInteger(), 1);
    EXPECT_EQ(json(deleted)["thismonth"].toString(), "202406");
    EXPECT_EQ(value("select count(*) from cb where id=1").toInt(), 0);
}

// '二' is not a number and a bare undo-collection gives no bill at all, yet both get the same
// kNothingToEdit message as the unknown bill 99.
TEST_F(CliBills, RefusedBillJobsExitNonZeroAndChangeNothing) {
    const QString before = bills();
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"undo-collection", "--bill", "1"}, collection::kNothingToEdit}, // not collected
        {{"undo-collection", "--bill", "99"}, collection::kNothingToEdit},
        {{"undo-collection", "--bill", "二"}, collection::kNothingToEdit},
        {{"undo-collection"}, collection::kNothingToEdit},
        {{"delete-bill", "--bill", "2"}, collection::kGone}, // collected: not the window's
        {{"delete-bill", "--bill", "99"}, collection::kGone},
        {{"collect", "--bill", "1", "--amount", "1000", "--new-rent", "三千"},
         "输入不正确,请输入数值型!"},
    };
    for (const auto& c : cases) {
        const CliResult r = run(c.args);
        EXPECT_NE(r.code, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // The folded string is unchanged, so no refusal altered any bill's isover or renewal. This
    // includes the collect whose --new-rent '三千' is not numeric.
    EXPECT_EQ(bills(), before);
}

TEST_F(CliBills, ARenewalRentIsTakenWithThePaymentAndZeroTakesItBack) {
    // Paying bill 1 with --new-rent 3500 records 3500 on the bill and carries it into the room's
    // rent, which goes from 3000 to 3500.
    const CliResult renewed =
        run({"collect", "--bill", "1", "--amount", "1000", "--new-rent", "3500"});
    ASSERT_EQ(renewed.code, 0) << renewed.err.toStdString();
    EXPECT_DOUBLE_EQ(json(renewed)["fwzj_new"].toDouble(), 3500);
    EXPECT_DOUBLE_EQ(roomRent(), 3500);

    // A renewal typed at the desk earlier is withdrawn by a payment with 0.
    db().exec("update cb set fwzj_new=3800 where id=3");
    // Bill 3 is moved onto room 100 so that its payment can go through. Paying it with --new-rent
    // 0 clears the 3800 typed earlier to 0, and the room's rent stays at 3500 instead of becoming
    // 3800.
    db().exec("update cb set fw_id=100, fw_code='A#101' where id=3");
    const CliResult kept = run({"collect", "--bill", "3", "--amount", "800", "--new-rent", "0"});
    ASSERT_EQ(kept.code, 0) << kept.err.toStdString();
    EXPECT_DOUBLE_EQ(json(kept)["fwzj_new"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(roomRent(), 3500);
}

TEST_F(CliBills, ARefusedPaymentLeavesNoRenewalOnTheBill) {
    // Bill 3 still points at the room that has gone, and the payment is refused. The check shows
    // the 4000 renewal was not left behind on the bill.
    const CliResult r = run({"collect", "--bill", "3", "--amount", "800", "--new-rent", "4000"});
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(value("select coalesce(fwzj_new,0) from cb where id=3").toDouble(), 0);
}

TEST_F(CliBills, RenewalAndPaymentAreAllOrNothing) {
    // The payment is 1000 yuan on 2024-06-06 by method 102, the 现金 row seeded in SetUp.
    const collection::Payment payment{Money::fromYuan(1000), QDate(2024, 6, 6), 102, {}};
    // Only fwzj_new, set to 3500, is renewed, and the renewal and payment are applied to bill 1.
    const QVariantMap renewal{{"fwzj_new", 3500}};
    // The value expectAtomic returns for this job must be at least 5.
    EXPECT_GE(expectAtomic(db(), [&] { return collectWithRenewal(*dm, 1, renewal, payment).ok; }),
              5);
}
