/*
 * Checks the stored-data routines: id allocation, document numbers, saving and removing records
 * with their log rows, audit marks, the permission and input guards, the lookups, and password
 * hashing. The fixture gives each test a fresh database, a fixed clock and a session with an
 * operator, function title and office. Messages are compared as exact strings, because callers
 * show them unchanged. Several tests insert raw rows first, so that a routine's answer can be
 * traced back to the data.
 */
#include "audit.h"
#include "clock.h"
#include "doc_numbers.h"
#include "guards.h"
#include "id_allocator.h"
#include "lookups.h"
#include "passwords.h"
#include "record_log.h"
#include "session.h"
#include "settings.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

struct RoutinesTest : ::testing::Test {
    TempData data;
    std::unique_ptr<Database> db = data.openDb();
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(10, 11, 12))};
    Session session = [] {
        Session s;
        s.operatorName = QStringLiteral("张会计");
        s.functionTitle = QStringLiteral("房屋类型");
        s.office = QStringLiteral("东区管理处");
        return s;
    }();
};

} // namespace

TEST_F(RoutinesTest, IdsStartAtOneExceptBfyWhichFollowsItsRows) {
    EXPECT_EQ(nextId(*db, "baseinfo"), 1);
    EXPECT_EQ(nextId(*db, "baseinfo"), 2);
    // Because the name is trimmed, " cb " and "cb" share one counter.
    EXPECT_EQ(nextId(*db, " cb "), 1); // the table name is trimmed
    // A block taken at once is the ids single calls would have given.
    EXPECT_EQ(reserveIds(*db, "cb", 3), 2);
    EXPECT_EQ(nextId(*db, "cb"), 5);
    db->exec("insert into bfy(id) values(41)");
    EXPECT_EQ(nextId(*db, "bfy"), 42);
    EXPECT_EQ(nextId(*db, "bfy"), 43);
    // Only the greatest id per table matters, whatever else maxvalue holds.
    db->exec("insert into maxvalue(tablename,id) values('tf',7),('tf',3)");
    // Of tf's rows 7 and 3, only the greater counts, giving 8. The count below shows that the two
    // baseinfo calls each left a row of their own rather than updating one.
    EXPECT_EQ(nextId(*db, "tf"), 8);
    EXPECT_EQ(db->scalar("select count(*) from maxvalue where tablename='baseinfo'").toInt(), 2);
}

TEST(DocNumbers, RuleAfterTheLastNumber) {
    struct Case {
        const char* last;
        const char* prefix;
        std::optional<QString> next;
    };
    // The seven digits after the letters are counted up and keep their width, so 0000009 becomes
    // 0000010 and 0999999 becomes 1000000. The prefix is used only when the last number is empty
    // or short and foreign.
    const Case cases[] = {
        {"", "Djd", "Djd0000001"},           {"Djd0000009", "Djd", "Djd0000010"},
        {"Sfd0000041", "Sfd", "Sfd0000042"}, {"Sfd0999999", "Sfd", "Sfd1000000"},
        {"XYZ0000005", "Sfd", "XYZ0000006"}, // the last number's own letters are kept
        {"Sfd12", "Sfd", std::nullopt},      // short with our prefix: no number
        {"AB1", "Sfd", "Sfd0000001"},        // short and foreign: start again
    };
    for (const Case& c : cases) {
        const DocNumber n =
            docNumberAfter(QString::fromLatin1(c.last), QString::fromLatin1(c.prefix));
        EXPECT_EQ(n.number, c.next) << c.last;
        EXPECT_TRUE(n.error.isEmpty());
    }
    // A non-digit inside the number part gives no number but an error text. By contrast, a short
    // number with our prefix gives neither.
    const DocNumber bad = docNumberAfter(QStringLiteral("Sfd00a0001"), QStringLiteral("Sfd"));
    EXPECT_FALSE(bad.number);
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST_F(RoutinesTest, DocNumbersReadTheNewestNumberedRowOfTheKind) {
    EXPECT_EQ(nextDocNumber(*db, DocKind::Reservation).number, "Djd0000001");
    // Rows 2 and 3 have higher ids but an empty or null dj_h, so they are skipped and Djd0000009
    // is still the last number. Flag 29 rows serve reservations, and flag 8 rows serve other
    // income.
    db->exec("insert into baseinfo(id,flag,dj_h) values(1,29,'Djd0000009'),(2,29,''),(3,29,null),"
             "(4,8,'Srd0000100')");
    EXPECT_EQ(nextDocNumber(*db, DocKind::Reservation).number, "Djd0000010");
    EXPECT_EQ(nextDocNumber(*db, DocKind::OtherIncome).number, "Srd0000101");
    EXPECT_EQ(nextDocNumber(*db, DocKind::OtherExpense).number, "Zcd0000001");
    // In cb, id 5 holds Sfd0000041 and id 2 holds Sfd0000099. The answer, Sfd0000042, shows that
    // the row with the higher id wins, not the higher number.
    db->exec("insert into cb(id,dj_h) values(5,'Sfd0000041'),(2,'Sfd0000099')");
    EXPECT_EQ(nextDocNumber(*db, DocKind::Charge).number, "Sfd0000042");
    EXPECT_EQ(docPrefix(DocKind::Checkout), "Tfd");
}

TEST_F(RoutinesTest, SaveLogsAndStampsTheOffice) {
    using recordlog::SaveRequest;
    // A new baseinfo row without expand30 gets the session's office, while a given expand30 such
    // as "西区" is kept. The later update under another office leaves id 1's office as it was. The
    // quote in the code is stored and logged as written.
    recordlog::save(
        *db, session, clock,
        SaveRequest{"baseinfo", 1, true, {{"flag", 13}, {"code", "一室一厅'"}}, "一室一厅'", ""});
    recordlog::save(
        *db, session, clock,
        SaveRequest{"baseinfo", 2, true, {{"flag", 16}, {"expand30", "西区"}}, "A栋", ""});
    session.office = QStringLiteral("别处");
    recordlog::save(*db, session, clock,
                    SaveRequest{"baseinfo", 1, false, {{"name", "x"}}, "一室一厅'", "x"});
    EXPECT_EQ(db->scalar("select expand30 from baseinfo where id=1").toString(), "东区管理处");
    EXPECT_EQ(db->scalar("select expand30 from baseinfo where id=2").toString(), "西区");
    const auto logs = db->select("select * from log1 order by rowid");
    ASSERT_EQ(logs.size(), 3u);
    // Each log row takes gn from the function title and czr from the operator. fw_code comes from
    // the request's text, and czdate comes from the clock formatted to the second. dz is "新增" for
    // an insert and "修改" for an update.
    EXPECT_EQ(logs[0].text("gn"), "房屋类型");
    EXPECT_EQ(logs[0].text("dz"), "新增");
    EXPECT_EQ(logs[0].text("fw_code"), "一室一厅'");
    EXPECT_EQ(logs[0].text("czr"), "张会计");
    EXPECT_EQ(logs[0].text("czdate"), "2021-03-05 10:11:12");
    EXPECT_EQ(logs[2].text("dz"), "修改");
    // Tables without expand30 are left alone.
    recordlog::save(*db, session, clock,
                    SaveRequest{"tf", 9, true, {{"fw_code", "A#1"}}, "A#1", ""});
    recordlog::remove(*db, session, clock, "tf", 9, "A#1");
    EXPECT_EQ(db->scalar("select count(*) from tf").toInt(), 0);
    EXPECT_EQ(db->scalar("select dz from log1 order by rowid desc limit 1").toString(), "删除");
}

TEST_F(RoutinesTest, AFailedSaveLeavesNoLogRow) {
    using recordlog::SaveRequest;
    recordlog::save(*db, session, clock, SaveRequest{"baseinfo", 1, true, {{"flag", 2}}, "", ""});
    // The second insert of id 1 throws, and the log count stays at 1, so no log row is written
    // without its record.
    EXPECT_THROW(recordlog::save(*db, session, clock,
                                 SaveRequest{"baseinfo", 1, true, {{"flag", 2}}, "", ""}),
                 DbError); // duplicate id
    EXPECT_EQ(db->scalar("select count(*) from log1").toInt(), 1);
}

// Audit needs the right "expand25". Id 0 counts as nothing to audit, and cancelling an unaudited
// row is refused. A mark stores the operator in js_man and the session's last photo path in
// dj_dir, and a second mark is refused.
TEST_F(RoutinesTest, AuditAndCancelAudit) {
    db->exec("insert into baseinfo(id,flag) values(1,8)");
    EXPECT_EQ(audit::mark(*db, session, clock, "baseinfo", 1).message,
              "你没数据审核权力，不能审核或取消审核！");
    session.rights << "expand25";
    session.lastPhotoPath = "/img/1.jpg";
    EXPECT_EQ(audit::mark(*db, session, clock, "baseinfo", 0).message, "没有需要审核的信息!");
    EXPECT_EQ(audit::cancel(*db, session, clock, "baseinfo", 1).message,
              "该数据没有审核，不需要取消审核!");
    Outcome o = audit::mark(*db, session, clock, "baseinfo", 1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.message, "审核成功！");
    EXPECT_EQ(audit::mark(*db, session, clock, "baseinfo", 1).message,
              "该数据已经审核，不可重复审核!");
    auto row = db->selectOne("select * from baseinfo where id=1");
    EXPECT_EQ(row->text("js_man"), "张会计");
    EXPECT_EQ(row->text("dj_dir"), "/img/1.jpg");

    Session other = session;
    other.operatorName = QStringLiteral("李四");
    // Only the operator who audited may cancel; notAuditedByAnother gives the same answer for the
    // stored js_man.
    EXPECT_EQ(audit::cancel(*db, other, clock, "baseinfo", 1).message,
              "解铃还需系铃人，你没权力取消审核!");
    EXPECT_FALSE(guards::notAuditedByAnother(other, row->text("js_man")).ok);
    EXPECT_TRUE(guards::notAuditedByAnother(session, row->text("js_man")).ok);

    clock.set(QDateTime(QDate(2021, 4, 1), QTime(8, 0)));
    // Cancelling clears js_man and dj_dir and stamps js_date with the clock's time at the cancel,
    // not at the mark.
    EXPECT_EQ(audit::cancel(*db, session, clock, "baseinfo", 1).message, "取消审核成功！");
    row = db->selectOne("select * from baseinfo where id=1");
    EXPECT_EQ(row->text("js_man"), "");
    EXPECT_EQ(row->text("dj_dir"), "");
    EXPECT_EQ(row->text("js_date"), "2021-04-01 08:00:00");
}

TEST(Guards, MessagesOfTheChecks) {
    Session s;
    EXPECT_EQ(guards::mayModifyOrDelete(s).message, "你没修改删除数据权力！");
    // The right "isby8" allows changes and deletion. isNumber accepts an empty text and
    // surrounding spaces, and required treats blanks as empty. allRequired names only the first
    // empty field, "乙", not "丙".
    s.rights << "isby8";
    EXPECT_TRUE(guards::mayModifyOrDelete(s).ok);
    EXPECT_EQ(guards::isNumber("12a").message, "输入不正确,请输入数值型!");
    EXPECT_TRUE(guards::isNumber("").ok);
    EXPECT_TRUE(guards::isNumber(" -12.5 ").ok);
    EXPECT_EQ(guards::required("  ", "房号").message, "房号不能为空!");
    EXPECT_EQ(guards::allRequired({"a", "", ""}, {"甲", "乙", "丙"}).message, "乙不能为空!");
}

TEST(Lookups, PinyinInitialsAndText) {
    const QStringList names = {"张三", "郑州", "李四", "王五", "赵", "Zoe"};
    // "z?" keeps only names of two characters starting with z, so "赵" drops out, while "Z" also
    // keeps "赵". "Zoe" is not matched by "Z", even though it starts with that letter. An empty
    // pattern returns every name.
    EXPECT_EQ(lookups::filterByInitials(names, "z?"), (QStringList{"张三", "郑州"}));
    EXPECT_EQ(lookups::filterByInitials(names, "ls"), (QStringList{"李四"}));
    EXPECT_EQ(lookups::filterByInitials(names, "Z"), (QStringList{"张三", "郑州", "赵"}));
    EXPECT_EQ(lookups::filterByInitials(names, "").size(), names.size());
    EXPECT_EQ(lookups::filterByText(names, "州"), (QStringList{"郑州"}));
    EXPECT_EQ(lookups::filterByText(names, "").size(), names.size());
}

TEST(Lookups, DatePartNormaliser) {
    // Part 0 with the flag set turns "21-3-5" into a year of four digits followed by padded month
    // and day, giving 20210305. Part 1 pads "3" to "03".
    EXPECT_EQ(lookups::normaliseDatePart(0, "21-3-5", true), "20210305");
    EXPECT_EQ(lookups::normaliseDatePart(0, "2021-12-25", true), "20211225");
    EXPECT_EQ(lookups::normaliseDatePart(0, "21", false), "2021");
    EXPECT_EQ(lookups::normaliseDatePart(1, "3", false), "03");
    EXPECT_EQ(lookups::normaliseDatePart(1, "11", false), "11");
}

TEST_F(RoutinesTest, LookupsTreatQuotesAsData) {
    db->exec("insert into baseinfo(id,flag,code,expand4,expand18,tp1) "
             "values(1,16,'地址','A''栋','商铺出租','商铺')");
    db->exec("insert into baseinfo(id,flag,code,expand10) "
             "values(2,4,'A''栋#101',0),(3,4,'A''栋#102',1)");
    db->exec("insert into baseinfo(id,flag,name,istrue) values(4,2,'张三',1),(5,2,'李四',0)");
    db->exec("insert into client_into(id,fw_id,jzlx,istrue) values(1,3,'季度交租',1),(2,2,'',1)");
    // The quote in "A'栋" matches the stored 'A''栋', so the argument is compared as data.
    EXPECT_EQ(lookups::buildingRentalKind(*db, "A'栋"), "商铺出租");
    EXPECT_EQ(lookups::buildingPropertyKind(*db, "A'栋"), "商铺");
    EXPECT_EQ(lookups::buildingRentalKind(*db, ""), "");
    // Both flag 4 rooms are listed whatever their expand10. Only the flag 2 client with istrue 1
    // counts as valid.
    EXPECT_EQ(lookups::roomCodes(*db), (QStringList{"A'栋#101", "A'栋#102"}));
    EXPECT_EQ(lookups::validClientNames(*db), QStringList{"张三"});
    // Room 2 (expand10 0) reads as vacant and room 3 (expand10 1) does not, although both have a
    // client_into row. Room 2's empty jzlx gives no cycle.
    EXPECT_TRUE(lookups::roomIsVacant(*db, 2));
    EXPECT_FALSE(lookups::roomIsVacant(*db, 3));
    EXPECT_EQ(lookups::tenancyCycle(*db, 3), "季度交租");
    EXPECT_FALSE(lookups::tenancyCycle(*db, 2));
}

TEST_F(RoutinesTest, ReceivableDateOfOneRoomFollowsTheQxcbSwitch) {
    db->exec("insert into baseinfo(id,flag,code,expand10,zjyxq,zjyxq_sd,tq_ts) values"
             "(1,4,'A#1',1,'2021-03-31','2021-02-28',5),(2,4,'A#2',1,'2021-03-31','2021-02-28',5)");
    Settings s;
    // Each call updates only the room it names. With qxcb off, the receivable date is zjyxq minus
    // tq_ts: 2021-03-31 less 5 days gives 2021-03-26. With qxcb on, the count starts from zjyxq_sd
    // instead: 2021-02-28 less 5 days gives 2021-02-23.
    lookups::refreshReceivableDate(*db, s, "A#1");
    s.login.qxcb = true;
    lookups::refreshReceivableDate(*db, s, "A#2");
    EXPECT_EQ(db->scalar("select zjyxq_ys from baseinfo where id=1").toString(), "2021-03-26");
    EXPECT_EQ(db->scalar("select zjyxq_ys from baseinfo where id=2").toString(), "2021-02-23");
}

TEST(Passwords, HashesVerifyAndPlainTextStillMatches) {
    // A hash must not contain the password and must verify only the same text. A stored value that
    // is not a hash is compared as plain text, letter case included, and two empty texts match.
    const QString h = passwords::hash(QStringLiteral("密码123"));
    EXPECT_TRUE(passwords::isHash(h));
    EXPECT_FALSE(h.contains(QStringLiteral("密码123")));
    EXPECT_TRUE(passwords::matches(h, QStringLiteral("密码123")));
    EXPECT_FALSE(passwords::matches(h, QStringLiteral("密码124")));
    EXPECT_TRUE(passwords::matches(QString(), QString()));
    EXPECT_TRUE(passwords::matches(QStringLiteral("plain"), QStringLiteral("plain")));
    EXPECT_FALSE(passwords::matches(QStringLiteral("plain"), QStringLiteral("Plain")));
}
