/*
 * These tests exercise the controller's save path across the kinds of base-info record: duplicate
 * names within a kind, the building code rules, required fields, rights, operator password
 * hashing, numbering and capitals for money documents, the room mark and log rows, the amount
 * ceiling, and rollback when the database refuses an insert. A save given an id edits that row and
 * keeps the columns it is not given; without an id it inserts.
 */
#include "baseinfo_fixture.h"
#include "passwords.h"

using namespace baseinfo;

TEST_F(BaseinfoTest, KeyedKindsRefuseDuplicatesButAcceptTheirOwnName) {
    const qint64 flat = saved(admin, RoomType, {{"code", "住宅"}});
    const qint64 shop = saved(admin, RoomType, {{"code", "商铺"}});

    // Names are compared after trimming, so spaces around a taken name do not make it new.
    EXPECT_EQ(saveOutcome(admin, RoomType, {{"code", "住宅"}}).message,
              "房屋类型已经存在,请输入其他房屋类型");
    EXPECT_EQ(saveOutcome(admin, RoomType, {{"code", " 住宅 "}}).message,
              "房屋类型已经存在,请输入其他房屋类型");
    // Renaming another row to a taken name is refused. The row that owns the name may save it
    // again or change it.
    EXPECT_EQ(saveOutcome(admin, RoomType, {{"code", "住宅"}}, shop).message,
              "房屋类型已经存在,请输入其他房屋类型");
    EXPECT_TRUE(saveOutcome(admin, RoomType, {{"code", "住宅"}}, flat).ok);
    EXPECT_TRUE(saveOutcome(admin, RoomType, {{"code", "公寓"}}, flat).ok);
    EXPECT_EQ(db->scalar("select code from baseinfo where id=?", {flat}).toString(), "公寓");
    // Another kind may use the same name.
    EXPECT_TRUE(saveOutcome(admin, ExpenseType, {{"code", "商铺"}}).ok);

    saved(admin, Operator, {{"code", "小李"}});
    EXPECT_EQ(saveOutcome(admin, Operator, {{"code", "小李"}}).message,
              "操作员已经存在,请输入其他操作员");
    // Latin letters compare without case, as the login does.
    saved(admin, Operator, {{"code", "wang"}});
    EXPECT_EQ(saveOutcome(admin, Operator, {{"code", "WANG"}}).message,
              "操作员已经存在,请输入其他操作员");
    // Room types compare Latin letters without case too, and the owner may change only the case of
    // its name.
    const qint64 abc = saved(admin, RoomType, {{"code", "abc"}});
    EXPECT_EQ(saveOutcome(admin, RoomType, {{"code", "ABC"}}).message,
              "房屋类型已经存在,请输入其他房屋类型");
    EXPECT_TRUE(saveOutcome(admin, RoomType, {{"code", "Abc"}}, abc).ok);
    // The extra type is removed directly, so the count below sees only the first two types, one of
    // them renamed.
    db->exec("delete from baseinfo where id=?", {abc});
    EXPECT_EQ(count("select count(*) from baseinfo where flag=13"), 2);
}

TEST_F(BaseinfoTest, BuildingCodeNeedsTwoGbkBytesAndNeverChanges) {
    // Builds a building record whose code is the only thing varied.
    auto building = [](const QString& code) {
        return QVariantMap{
            {"expand4", code}, {"tp1", "住宅"}, {"expand18", "房屋出租"}, {"code", "文一路8号"}};
    };
    const struct {
        const char* code;
        bool ok;
    } cases[] = {{"甲", true}, {"AB", true}, {"A", false}, {" B ", false}};
    for (const auto& c : cases) {
        const Outcome o = saveOutcome(admin, Building, building(c.code));
        EXPECT_EQ(o.ok, c.ok) << c.code;
        EXPECT_EQ(o.message, c.ok ? "" : "楼栋号太短，至少2个字节！");
    }
    EXPECT_EQ(saveOutcome(admin, Building, building("甲")).message,
              "楼栋号已经存在,请输入其他楼栋号");

    // Editing a building keeps its code and checks it against the others only.
    const qint64 id =
        db->scalar("select id from baseinfo where flag=16 and expand4='AB'").toLongLong();
    QVariantMap edit = building("甲");
    edit["code"] = "文二路1号";
    // The edit offers a code another building owns, but the saved code stays as it was and only
    // the address changes.
    EXPECT_TRUE(saveOutcome(admin, Building, edit, id).ok);
    const Row r = *db->selectOne("select * from baseinfo where id=?", {id});
    EXPECT_EQ(r.text("expand4"), "AB");
    EXPECT_EQ(r.text("code"), "文二路1号");
}

TEST_F(BaseinfoTest, RequiredFieldsAreNamedByTheirLabels) {
    const struct {
        int code;
        QVariantMap values;
        const char* message;
    } cases[] = {
        {Reservation, {{"code", "A栋#101"}}, "订房人不能为空!"},
        {Reservation, {{"name", "王五"}, {"code", " "}}, "房号不能为空!"},
        {OtherIncome, {{"code", "A栋#101"}, {"main_tree", 0}}, "收入类型不能为空!"},
        {OtherExpense, {{"main_tree", 7}}, "支出不能为空!"},
        {OtherExpense, {{"name", "修水管"}}, "支出类型不能为空!"},
        {Operator, {}, "操作员不能为空!"},
        {RoomType, {}, "房屋类型不能为空!"},
        {ExpenseType, {}, "支出类型不能为空!"},
        {IncomeType, {}, "其他收入类型不能为空!"},
        {ChargeType, {}, "收费类型名称不能为空!"},
        {Building, {{"expand4", "A栋"}, {"tp1", "住宅"}}, "房屋地址不能为空!"},
        {Building, {{"expand4", "A栋"}, {"code", "x"}, {"expand18", ""}}, "房屋类型不能为空!"},
    };
    // Each case leaves one required field missing, blank or zero. The message names the field by
    // its label, and no refused save writes a row.
    for (const auto& c : cases)
        EXPECT_EQ(saveOutcome(admin, c.code, c.values).message, c.message) << c.message;
    EXPECT_EQ(count("select count(*) from baseinfo"), 0);
}

TEST_F(BaseinfoTest, OperatorsMayBeSavedWithoutTheDataRightButNothingElse) {
    // The clerk lacks the data right, so a room type is refused while an operator record is still
    // saved.
    EXPECT_EQ(saveOutcome(clerk, RoomType, {{"code", "住宅"}}).message,
              "你没数据操作权力，不能操作数据！");
    const qint64 op = saved(clerk, Operator, {{"code", "小王"}, {"isby8", true}});
    const Row r = *db->selectOne("select * from baseinfo where id=?", {op});
    EXPECT_EQ(r.integer("flag"), 9);
    EXPECT_TRUE(r.boolean("isby8"));
    EXPECT_FALSE(r.boolean("expand17")); // a new operator starts with every right off
    // Deleting that operator is refused again, so the exemption covers saving only.
    EXPECT_EQ(ctr.checkDelete(in(clerk, Operator), Operator, op).message,
              "你没数据操作权力，不能操作数据！");
    EXPECT_EQ(count("select count(*) from baseinfo where flag=9"), 1);
}

TEST_F(BaseinfoTest, OperatorPasswordsAreHashedAndNeverReadBack) {
    // The password is trimmed before hashing, so the hash matches the text without its spaces.
    const qint64 op = saved(admin, Operator, {{"code", "小王"}, {"expand1", " 秘密1 "}});
    const QString stored = db->scalar("select expand1 from baseinfo where id=?", {op}).toString();
    EXPECT_TRUE(passwords::isHash(stored));
    EXPECT_TRUE(passwords::matches(stored, "秘密1"));

    // A save that leaves the password out keeps the hash as it is.
    saved(admin, Operator, {{"code", "小王2"}, {"isby5", true}}, op);
    EXPECT_EQ(db->scalar("select expand1 from baseinfo where id=?", {op}).toString(), stored);
    // An empty password is allowed and stays empty.
    saved(admin, Operator, {{"code", "小王2"}, {"expand1", ""}}, op);
    EXPECT_EQ(db->scalar("select expand1 from baseinfo where id=?", {op}).toString(), "");

    saved(admin, Operator, {{"code", "小赵"}, {"expand1", "abc"}});
    QStringList shown;
    // Listing shows a stored password as six asterisks and an empty one as empty. find on the
    // operator with the empty password returns empty text.
    for (const Row& r : ctr.list(Operator))
        shown << r.text("expand1");
    EXPECT_EQ(shown, QStringList({"", "******"}));
    EXPECT_EQ(ctr.find(Operator, op)->text("expand1"), "");
}

TEST_F(BaseinfoTest, NewReservationGetsNumberCapitalsAndMarksTheRoom) {
    const qint64 roomId = room("A栋#101");
    QVariantMap values{{"name", "王五"},
                       {"code", "A栋#101"},
                       {"bm_id", roomId},
                       {"expand30", "A栋"},
                       {"expand1", "13800001111"},
                       {"expand12", 500.0},
                       {"expand9", QDate(2021, 3, 4)},
                       {"expand20", "三月入住"}};
    const qint64 id = saved(admin, Reservation, values);
    const Row r = *db->selectOne("select * from baseinfo where id=?", {id});
    EXPECT_EQ(r.integer("flag"), 29);
    // The first reservation takes number one of its sequence, the amount in capitals, and the
    // saving operator in zdb. The room's tp is set to a mark built from a prefix, the client's
    // name and the phone.
    EXPECT_EQ(r.text("dj_h"), "Djd0000001");
    EXPECT_EQ(r.text("dxze"), "伍佰元整");
    EXPECT_EQ(r.text("zdb"), "张会计");
    EXPECT_EQ(r.date("expand9"), QDate(2021, 3, 4));
    EXPECT_EQ(db->scalar("select tp from baseinfo where id=?", {roomId}).toString(),
              "定房王五13800001111");
    // The only log row records the function, the action, the room code and the client.
    const Row log = *db->selectOne("select * from log1");
    EXPECT_EQ(log.text("gn"), "订房登记");
    EXPECT_EQ(log.text("dz"), "新增");
    EXPECT_EQ(log.text("fw_code"), "A栋#101");
    EXPECT_EQ(log.text("zkhname"), "王五");

    // Editing needs the modify-or-delete right; the mark is made for new rows only.
    db->exec("update baseinfo set tp='' where id=?", {roomId});
    EXPECT_EQ(ctr.mayEdit(in(clerk, Reservation), Reservation, id).message,
              "你没修改删除数据权力！");
    values["expand12"] = 800.0;
    EXPECT_TRUE(saveOutcome(admin, Reservation, values, id).ok);
    EXPECT_EQ(db->scalar("select dxze from baseinfo where id=?", {id}).toString(), "捌佰元整");
    // The edit keeps its document number and rewrites the capitals for the new amount.
    EXPECT_EQ(db->scalar("select dj_h from baseinfo where id=?", {id}).toString(), "Djd0000001");
    EXPECT_EQ(db->scalar("select tp from baseinfo where id=?", {roomId}).toString(), "");
    EXPECT_EQ(db->scalar("select dz from log1 order by rowid desc limit 1").toString(), "修改");
}

TEST_F(BaseinfoTest, IncomeAndExpenseTakeTheirTypeText) {
    const qint64 parking = saved(admin, IncomeType, {{"code", "停车费"}});
    const qint64 repair = saved(admin, ExpenseType, {{"code", "维修"}});
    const qint64 income = saved(
        admin, OtherIncome,
        {{"main_tree", parking}, {"code", "A栋#101"}, {"expand3", "王五"}, {"expand12", 12.5}});
    const qint64 expense = saved(admin, OtherExpense, {{"name", "修水管"}, {"main_tree", repair}});
    const Row in = *db->selectOne("select * from baseinfo where id=?", {income});
    // Income and expense copy the chosen type's text into expand2 and draw numbers from separate
    // sequences, Srd for income and Zcd for expense.
    EXPECT_EQ(in.text("expand2"), "停车费");
    EXPECT_EQ(in.text("dj_h"), "Srd0000001");
    EXPECT_EQ(in.text("dxze"), "壹拾贰元伍角");
    // No date was given, so expand9 takes the current day.
    EXPECT_EQ(in.date("expand9"), QDate(2021, 3, 5));
    const Row out = *db->selectOne("select * from baseinfo where id=?", {expense});
    EXPECT_EQ(out.text("expand2"), "维修");
    EXPECT_EQ(out.text("dj_h"), "Zcd0000001");
    EXPECT_EQ(out.text("zdb"), "张会计");
    EXPECT_FALSE(out.boolean("expand11"));
    EXPECT_EQ(db->scalar("select gn from log1 order by rowid desc limit 1").toString(), "支出");
    // An expense has no code: its save logs none, its delete logs the title.
    EXPECT_EQ(
        db->scalar("select coalesce(fw_code,'') from log1 order by rowid desc limit 1").toString(),
        "");
    ASSERT_TRUE(ctr.remove(BaseinfoTest::in(admin, OtherExpense), OtherExpense, expense).ok);
    EXPECT_EQ(db->scalar("select fw_code from log1 order by rowid desc limit 1").toString(),
              "修水管");
}

TEST_F(BaseinfoTest, AmountsBeyondWhatTheProgramHoldsAreRefused) {
    const qint64 parking = saved(admin, IncomeType, {{"code", "停车费"}});
    // A double, a numeric string, a negative value and a Money value are all refused with the same
    // message, and none of them is written.
    for (const QVariant& amount : {QVariant(1e20), QVariant("1e20"), QVariant(-1e13),
                                   QVariant::fromValue(Money::fromFen(1000000000000000))}) {
        const Outcome o = saveOutcome(admin, OtherIncome,
                                      {{"main_tree", parking},
                                       {"code", "A栋#101"},
                                       {"expand3", "王五"},
                                       {"expand12", amount}});
        EXPECT_EQ(o.message, Money::kTooLarge) << amount.toString().toStdString();
    }
    EXPECT_EQ(count("select count(*) from baseinfo where flag=8"), 0);
    // The largest value saved here still gets full capitals down to the fen.
    saved(admin, OtherIncome,
          {{"main_tree", parking}, {"code", "A栋#101"}, {"expand12", 9999999999999.99}});
    EXPECT_EQ(db->scalar("select dxze from baseinfo where flag=8").toString(),
              "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
}

TEST_F(BaseinfoTest, AFailedSaveLeavesNothingHalfWritten) {
    const qint64 roomId = room("A栋#101");
    // A trigger fails the insert only for one name, so the statements before it have already run
    // when the save fails.
    if (onPostgres()) {
        db->exec("create function refuse() returns trigger language plpgsql as "
                 "$$ begin if new.name='坏' then raise exception 'refused'; end if; "
                 "return new; end $$");
        db->exec("create trigger refuse before insert on baseinfo for each row "
                 "execute function refuse()");
    } else {
        db->exec("create trigger refuse before insert on baseinfo when new.name='坏' "
                 "begin select raise(abort,'refused'); end");
    }
    // maxvalue rows are counted, so a row added before the failing insert and not rolled back
    // would show.
    const int idsBefore = count("select count(*) from maxvalue");
    const Outcome o =
        saveOutcome(admin, Reservation, {{"name", "坏"}, {"code", "A栋#101"}, {"expand1", "1"}});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.message.contains("refused"));
    EXPECT_EQ(count("select count(*) from baseinfo where flag=29"), 0);
    EXPECT_EQ(count("select count(*) from log1"), 0);
    EXPECT_EQ(count("select count(*) from maxvalue"), idsBefore);
    EXPECT_EQ(db->scalar("select coalesce(tp,'') from baseinfo where id=?", {roomId}).toString(),
              "");
}
