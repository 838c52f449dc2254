/*
 * These tests check how the controller lists and looks up base-info rows: search text taken
 * literally, inclusive day ranges read through an index, lookup by document number, reservation
 * search by room and name, and the room and type choices for the input box. Results are compared
 * by one text column, in the order list returns them.
 */
#include "baseinfo_fixture.h"

using namespace baseinfo;

namespace {

// Reduces the listed rows to one column, so a whole result fits one expectation. The column
// defaults to code.
QStringList codes(const std::vector<Row>& rows, const char* column = "code") {
    QStringList out;
    for (const Row& r : rows)
        out << r.text(column);
    return out;
}

} // namespace

TEST_F(BaseinfoTest, SearchTextIsDataNotSql) {
    for (const char* code : {"A栋#101", "B'1", "C%2", "C12", "D_3", "DX3"})
        saved(admin, OtherIncome,
              {{"code", code}, {"main_tree", 1}, {"expand9", QDate(2021, 3, 1)}});
    BaseinfoSearch s;
    s.from = QDate(2021, 3, 1);
    s.to = QDate(2021, 3, 31);
    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"", {"A栋#101", "B'1", "C%2", "C12", "D_3", "DX3"}},
        {"'", {"B'1"}},
        {"%", {"C%2"}},
        {"_", {"D_3"}},
        {"101", {"A栋#101"}},
        {"' or 1=1 --", {}},
    };
    // Quotes and wildcards match only themselves, so the percent sign finds only the row holding
    // it, and the injection text finds nothing. Empty text applies no room filter.
    for (const auto& c : cases) {
        s.room = c.text;
        EXPECT_EQ(codes(ctr.list(OtherIncome, s)), c.found) << c.text;
    }
}

TEST_F(BaseinfoTest, DateRangeIsInclusiveByDayAndLookupFindsOneDocument) {
    const QDate days[] = {QDate(2021, 2, 28), QDate(2021, 3, 1), QDate(2021, 3, 31),
                          QDate(2021, 4, 1)};
    for (const QDate& d : days)
        saved(admin, OtherExpense,
              {{"name", d.toString("MMdd")}, {"main_tree", 1}, {"expand9", d}});
    // A time of day does not push a row out of its last day.
    db->exec("update baseinfo set expand9='2021-03-31 18:30:00' where name='0331'");
    BaseinfoSearch s;
    s.from = QDate(2021, 3, 1);
    s.to = QDate(2021, 3, 31);
    EXPECT_EQ(codes(ctr.list(OtherExpense, s), "name"), QStringList({"0301", "0331"}));
    // Name text matches anywhere in the name: 33 occurs in 0331 but not in 0301.
    s.name = "33";
    EXPECT_EQ(codes(ctr.list(OtherExpense, s), "name"), QStringList({"0331"}));

    // The range is read through the date index, not by working out every row's
    // day (the plan read here is SQLite's).
    s.name.clear();
    if (!onPostgres()) {
        const BaseinfoQuery q = ctr.listQuery(OtherExpense, s);
        QStringList plan;
        for (const Row& r : db->select("explain query plan " + q.sql, q.values))
            plan << r.text("detail");
        EXPECT_TRUE(plan.join(' ').contains("ix_baseinfo_flag_day"))
            << plan.join(' ').toStdString();
    }

    BaseinfoSearch lookup;
    // Document numbers follow save order within a kind, so the fourth expense saved, 0401, holds
    // the fourth number. Incomes use another prefix, so the same number finds none.
    lookup.documentNumber = "Zcd0000004";
    EXPECT_EQ(codes(ctr.list(OtherExpense, lookup), "name"), QStringList({"0401"}));
    EXPECT_TRUE(ctr.list(OtherIncome, lookup).empty());
}

TEST_F(BaseinfoTest, ReservationsAreSearchedByRoomAndName) {
    saved(admin, Reservation, {{"name", "王五"}, {"code", "A栋#101"}});
    saved(admin, Reservation, {{"name", "王小五"}, {"code", "A栋#102"}});
    saved(admin, Reservation, {{"name", "李四"}, {"code", "B栋#101"}});
    BaseinfoSearch s;
    s.from = s.to = QDate(2021, 3, 5);
    s.room = "101";
    // Room text matches inside the code, so 101 finds that room in both buildings but not room
    // 102.
    EXPECT_EQ(codes(ctr.list(Reservation, s), "name"), QStringList({"王五", "李四"}));
    s.room.clear();
    s.name = "五";
    EXPECT_EQ(codes(ctr.list(Reservation, s), "name"), QStringList({"王五", "王小五"}));
    s.from = s.to = QDate(2021, 3, 6);
    EXPECT_TRUE(ctr.list(Reservation, s).empty());
}

TEST_F(BaseinfoTest, RoomLookupsForTheInputBox) {
    // Of two clients on one room, only the row with istrue set is current. A room without one
    // yields empty text.
    db->exec("insert into client_into(id,fw_code,zkhname,istrue) values(1,'A栋#101','旧客',0),"
             "(2,'A栋#101','王五',1)");
    EXPECT_EQ(ctr.currentClientOfRoom("A栋#101"), "王五");
    EXPECT_EQ(ctr.currentClientOfRoom("A栋#102"), "");
    saved(admin, IncomeType, {{"code", "停车费"}});
    saved(admin, IncomeType, {{"code", "网费"}});
    const auto types = ctr.typeChoices(114);
    ASSERT_EQ(types.size(), 2u);
    // Choices come back in save order as pairs whose second member is the type's text.
    EXPECT_EQ(types[1].second, "网费");
}
