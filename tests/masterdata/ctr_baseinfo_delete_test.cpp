/*
 * These tests cover the refusals and confirmations around removing base-info rows: rows that must
 * stay or are still in use, the question asked for each kind, the key written to the delete log,
 * the rights money documents need, the deposit offset row, and the audit lock on income. Refusals
 * are checked through checkDelete and again through remove, so a caller that skips the check is
 * still stopped.
 */
#include "baseinfo_fixture.h"

using namespace baseinfo;

TEST_F(BaseinfoTest, SystemOperatorIsKeptOthersAskAndGo) {
    const qint64 system = saved(admin, Operator, {{"code", "system"}});
    const qint64 other = saved(admin, Operator, {{"code", "小王"}});
    const Session s = in(admin, Operator);
    // The operator whose code is system is refused by name in both calls, while any other operator
    // may go.
    EXPECT_EQ(ctr.checkDelete(s, Operator, system).message, "system操作员不能删除,只能修改密码!");
    EXPECT_EQ(ctr.remove(s, Operator, system).message, "system操作员不能删除,只能修改密码!");
    EXPECT_TRUE(ctr.checkDelete(s, Operator, other).ok);
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(Operator), "是否要删除该操作员");
    EXPECT_TRUE(ctr.remove(s, Operator, other).ok);
    // Only the kept operator remains under flag 9, the flag an operator is saved with.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=9"), 1);
    // The delete log carries the removed operator's code as fw_code and the kind's label as gn.
    const Row log = *db->selectOne("select * from log1 where dz='删除'");
    EXPECT_EQ(log.text("fw_code"), "小王");
    EXPECT_EQ(log.text("gn"), "操作员");
}

TEST_F(BaseinfoTest, RoomTypeInUseIsNotDeleted) {
    const qint64 used = saved(admin, RoomType, {{"code", "住宅"}});
    const qint64 unused = saved(admin, RoomType, {{"code", "商铺"}});
    // Linking a room to the first type is what puts it in use. The second type has no room and can
    // be removed.
    room("A栋#101", used);
    const Session s = in(admin, RoomType);
    EXPECT_EQ(ctr.checkDelete(s, RoomType, used).message, "房屋类型已经使用,不能进行删除!");
    EXPECT_EQ(ctr.remove(s, RoomType, used).message, "房屋类型已经使用,不能进行删除!");
    EXPECT_TRUE(ctr.checkDelete(s, RoomType, unused).ok);
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(RoomType), "是否要删除该房屋类型");
    EXPECT_TRUE(ctr.remove(s, RoomType, unused).ok);
    EXPECT_EQ(count("select count(*) from baseinfo where flag=13"), 1);
}

TEST_F(BaseinfoTest, DeleteQuestionsAndLoggedKeys) {
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(Reservation), "是否要删除该订房");
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(OtherIncome), "是否要删除该其它收入");
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(OtherExpense), "是否要删除该支出信息");
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(Building), "是否要删除该房屋地址");
    EXPECT_EQ(Tclass_ctr_Baseinfo::deleteQuestion(ChargeType), "是否要删除该收费类型");

    const qint64 building =
        saved(admin, Building, {{"expand4", "A栋"}, {"tp1", "住宅"}, {"code", "文一路8号"}});
    const qint64 expense = saved(admin, OtherExpense, {{"name", "修水管"}, {"main_tree", 1}});
    EXPECT_TRUE(ctr.remove(in(admin, Building), Building, building).ok);
    EXPECT_TRUE(ctr.remove(in(admin, OtherExpense), OtherExpense, expense).ok);
    QStringList logged;
    for (const Row& r : db->select("select fw_code from log1 where dz='删除' order by rowid"))
        logged << r.text("fw_code");
    // A building logs its expand4 code and an expense logs its name, listed here in delete order.
    EXPECT_EQ(logged, QStringList({"A栋", "修水管"}));
}

TEST_F(BaseinfoTest, MoneyDocumentsNeedTheModifyRightToGo) {
    const qint64 id = saved(admin, Reservation, {{"name", "王五"}, {"code", "A栋#101"}});
    // With only expand17 set, the operator meets the modify-or-delete refusal. The clerk is
    // stopped earlier, by the data-right refusal.
    Session noModify = operatorWith("小李", {"expand17"});
    EXPECT_EQ(ctr.checkDelete(in(noModify, Reservation), Reservation, id).message,
              "你没修改删除数据权力！");
    EXPECT_EQ(ctr.checkDelete(in(clerk, Reservation), Reservation, id).message,
              "你没数据操作权力，不能操作数据！");
    // Neither refusal removed the row.
    EXPECT_EQ(count("select count(*) from baseinfo where flag=29"), 1);
}

TEST_F(BaseinfoTest, DepositOffsetAddsTheNegativeRowWithTheNextNumber) {
    const qint64 roomId = room("A栋#101");
    const qint64 id = saved(admin, Reservation,
                            {{"name", "王五"},
                             {"code", "A栋#101"},
                             {"bm_id", roomId},
                             {"expand30", "A栋"},
                             {"expand1", "13800001111"},
                             {"expand12", 500.0},
                             {"expand9", QDate(2021, 3, 1)}});
    const Session s = in(admin, Reservation);
    EXPECT_EQ(ctr.checkOffset(in(clerk, Reservation), id).message,
              "你没数据操作权力，不能操作数据！");
    // The check must pass before the offset is made, since offsetDeposit is expected to succeed on
    // this row.
    ASSERT_TRUE(ctr.checkOffset(s, id).ok);
    ASSERT_TRUE(ctr.offsetDeposit(s, id).ok);

    // The offset is the only other reservation row.
    const Row offset = *db->selectOne("select * from baseinfo where flag=29 and id<>?", {id});
    // The amount is negated, while the capitals are still written for the unsigned amount. The
    // number is the next in the reservation sequence, and the date is the day the offset is made,
    // not the deposit's day.
    EXPECT_DOUBLE_EQ(offset.number("expand12"), -500);
    EXPECT_EQ(offset.text("expand20"), "定金对冲");
    EXPECT_EQ(offset.text("dj_h"), "Djd0000002");
    EXPECT_EQ(offset.text("dxze"), "伍佰元整");
    EXPECT_EQ(offset.date("expand9"), QDate(2021, 3, 5));
    // Room, building, client and phone are copied from the deposit. zdb holds the operator making
    // the offset.
    EXPECT_EQ(offset.integer("bm_id"), roomId);
    EXPECT_EQ(offset.text("code"), "A栋#101");
    EXPECT_EQ(offset.text("expand30"), "A栋");
    EXPECT_EQ(offset.text("name"), "王五");
    EXPECT_EQ(offset.text("expand1"), "13800001111");
    EXPECT_EQ(offset.text("zdb"), "张会计");

    // A range covering both days lists the deposit and its offset, whose amounts sum to zero.
    BaseinfoSearch search;
    search.from = QDate(2021, 3, 1);
    search.to = QDate(2021, 3, 5);
    const std::vector<Row> listed = ctr.list(Reservation, search);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_DOUBLE_EQ(listed[0].number("expand12") + listed[1].number("expand12"), 0);
}

TEST_F(BaseinfoTest, AuditedIncomeIsLockedToItsAuditor) {
    const qint64 id = saved(admin, OtherIncome, {{"code", "A栋#101"}, {"main_tree", 1}});
    // The second operator holds the full set of right columns but did not audit the row.
    Session other = operatorWith("王出纳", rightColumns());
    const Session a = in(admin, OtherIncome);
    const Session b = in(other, OtherIncome);

    EXPECT_EQ(ctr.audit(in(clerk, OtherIncome), OtherIncome, id).message,
              "你没数据审核权力，不能审核或取消审核！");
    // Id 0 means nothing is chosen and is refused with its own message.
    EXPECT_EQ(ctr.audit(a, OtherIncome, 0).message, "没有需要审核的信息!");
    EXPECT_EQ(ctr.audit(a, OtherIncome, id).message, "审核成功！");
    EXPECT_EQ(ctr.audit(a, OtherIncome, id).message, "该数据已经审核，不可重复审核!");

    const QString locked = "该数据已经审核，你没有权力操作数据!";
    // Once the row is audited, every other operator is refused when editing, saving or deleting
    // it. Only the auditor may cancel the audit.
    EXPECT_EQ(ctr.mayEdit(b, OtherIncome, id).message, locked);
    EXPECT_EQ(saveOutcome(other, OtherIncome, {{"expand12", 9.0}}, id).message, locked);
    EXPECT_EQ(ctr.checkDelete(b, OtherIncome, id).message, locked);
    EXPECT_EQ(ctr.cancelAudit(b, OtherIncome, id).message, "解铃还需系铃人，你没权力取消审核!");
    // The auditor keeps the right to edit the audited row.
    EXPECT_TRUE(ctr.mayEdit(a, OtherIncome, id).ok);
    EXPECT_TRUE(saveOutcome(admin, OtherIncome, {{"expand12", 9.0}}, id).ok);

    EXPECT_EQ(ctr.cancelAudit(a, OtherIncome, id).message, "取消审核成功！");
    EXPECT_EQ(ctr.cancelAudit(a, OtherIncome, id).message, "该数据没有审核，不需要取消审核!");
    // After cancelling, js_man is cleared and the other operator may delete again.
    EXPECT_TRUE(ctr.checkDelete(b, OtherIncome, id).ok);
    const Row r = *db->selectOne("select * from baseinfo where id=?", {id});
    EXPECT_EQ(r.text("js_man"), "");
    EXPECT_EQ(r.text("code"), "A栋#101"); // a partial save keeps what it left out
    EXPECT_DOUBLE_EQ(r.number("expand12"), 9.0);
}
