/*
 * Each write path of the base-info controller is run through expectAtomic, which fails its
 * statements one at a time and must find none of the write left behind. The count that
 * expectAtomic returns is held to a floor per case, so that a path running fewer statements than
 * expected cannot pass. New saves and one edit come first, then offset, audit, cancel and delete
 * on rows saved beforehand.
 */
#include "baseinfo_fixture.h"
#include "fault_injection.h"

using namespace baseinfo;

// Every write of the generic editor is all-or-nothing: whichever statement
// fails, the record, its number, its log row and the room's mark all stay out.

TEST_F(BaseinfoTest, SavesAreAllOrNothing) {
    // The room must exist so that a new reservation can set its mark, which is why that case
    // expects five statements.
    const qint64 roomId = room("A栋#101");
    // The income case points main_tree at a real income type, so that the save also reads the
    // type's text.
    const qint64 parking = saved(admin, IncomeType, {{"code", "停车费"}});
    const QVariantMap reservation{{"name", "王五"},
                                  {"code", "A栋#101"},
                                  {"bm_id", roomId},
                                  {"expand1", "13800001111"},
                                  {"expand12", 500.0}};
    struct Case {
        const char* what;
        int code;
        QVariantMap values;
        int minStatements; // a save that writes less proves nothing
    };
    const Case cases[] = {
        {"new reservation: id, number, row, log, room mark", Reservation, reservation, 5},
        {"new income: id, number, row, log", OtherIncome,
         QVariantMap{{"main_tree", parking}, {"code", "A栋#101"}, {"expand12", 12.5}}, 4},
        {"new operator", Operator, QVariantMap{{"code", "小赵"}, {"expand1", "abc"}}, 3},
        {"new building", Building,
         QVariantMap{{"expand4", "B栋"}, {"tp1", "住宅"}, {"code", "文一路9号"}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lambda only reports ok; expectAtomic decides what a failed attempt must leave
        // behind.
        EXPECT_GE(expectAtomic(*db, [&] { return saveOutcome(admin, c.code, c.values).ok; }),
                  c.minStatements);
    }

    // The newest reservation row is taken as the target. An edit keeps its number and sets no room
    // mark, so its floor drops to three.
    const qint64 id = db->scalar("select max(id) from baseinfo where flag=29").toLongLong();
    QVariantMap changed = reservation;
    changed["expand12"] = 800.0;
    SCOPED_TRACE("edited reservation");
    EXPECT_GE(expectAtomic(*db, [&] { return saveOutcome(admin, Reservation, changed, id).ok; }),
              3);
}

TEST_F(BaseinfoTest, DeletesOffsetsAndAuditsAreAllOrNothing) {
    const qint64 roomId = room("A栋#101");
    const qint64 reservation = saved(admin, Reservation,
                                     {{"name", "王五"},
                                      {"code", "A栋#101"},
                                      {"bm_id", roomId},
                                      {"expand12", 500.0},
                                      {"expand9", QDate(2021, 3, 1)}});
    const qint64 income = saved(admin, OtherIncome, {{"code", "A栋#101"}, {"main_tree", 1}});
    const qint64 building =
        saved(admin, Building, {{"expand4", "A栋"}, {"tp1", "住宅"}, {"code", "文一路8号"}});
    const Session r = in(admin, Reservation);

    // The offset inserts a negated copy with its own number and a log row, hence a floor of four.
    EXPECT_GE(expectAtomic(*db, [&] { return ctr.offsetDeposit(r, reservation).ok; }), 4);
    // Cancel runs after audit, so it has an audit to undo.
    EXPECT_GE(expectAtomic(
                  *db, [&] { return ctr.audit(in(admin, OtherIncome), OtherIncome, income).ok; }),
              1);
    EXPECT_GE(
        expectAtomic(
            *db, [&] { return ctr.cancelAudit(in(admin, OtherIncome), OtherIncome, income).ok; }),
        1);
    EXPECT_GE(expectAtomic(*db, [&] { return ctr.remove(r, Reservation, reservation).ok; }), 3);
    EXPECT_GE(
        expectAtomic(*db, [&] { return ctr.remove(in(admin, Building), Building, building).ok; }),
        3);
}
