#include "rent_steps.h"
#include "room_fixture.h"

using namespace room_fixture;

namespace {

// Builds one step, with the rent defaulting to 2000 yuan.
RentStep step(bool on, QDate date, double rent = 2000) {
    return {on, date, Money::fromYuan(rent)};
}

} // namespace

TEST(RentStepsTest, OneYearAfterKeepsTheDayOrTakesTheDayBefore) {
    EXPECT_EQ(rent_steps::oneYearAfter(QDate(2026, 3, 1)), QDate(2027, 3, 1));
    // A leap day has no match in the next year, so the step falls back to the day before.
    EXPECT_EQ(rent_steps::oneYearAfter(QDate(2024, 2, 29)), QDate(2025, 2, 28));
}

TEST(RentStepsTest, TickingProposesFromTodayThenFromTheStepBefore) {
    RentSteps steps;
    const Money rent = Money::fromYuan(2000);
    // An empty first step proposes a year from today at the given rent. Later steps propose a year
    // after the step before, carrying that step's rent.
    rent_steps::proposeOnTick(steps, 0, QDate(2021, 3, 5), rent);
    EXPECT_EQ(steps[0].date, QDate(2022, 3, 5));
    EXPECT_EQ(steps[0].rent, rent);
    steps[0].rent = Money::fromYuan(2100);
    rent_steps::proposeOnTick(steps, 1, QDate(2021, 3, 5), rent);
    EXPECT_EQ(steps[1].date, QDate(2023, 3, 5));
    EXPECT_EQ(steps[1].rent, Money::fromYuan(2100));

    // A step that has a rent keeps what it has.
    steps[2] = step(false, QDate(2030, 1, 1), 2500);
    rent_steps::proposeOnTick(steps, 2, QDate(2021, 3, 5), rent);
    EXPECT_EQ(steps[2].date, QDate(2030, 1, 1));
    EXPECT_EQ(steps[2].rent, Money::fromYuan(2500));
}

TEST(RentStepsTest, DialogCheckRefusesStepsTooCloseOrOutOfOrder) {
    struct Case {
        const char* what;
        RentSteps steps;
        QString message; // empty: accepted
    };
    const QDate d1(2026, 3, 1);
    // An enabled step must come at least a full year after the step before it, even when that one
    // is off. It must also come after the nearest earlier enabled step. A disabled step is never
    // checked itself, and a step more than a year after a disabled one is still refused when it
    // falls before an earlier enabled step.
    const std::vector<Case> cases = {
        {"a day short of a year",
         {step(true, d1), step(true, QDate(2027, 2, 28))},
         "递增日期二必须大于递增日期一 : 1年以上"},
        {"exactly a year", {step(true, d1), step(true, QDate(2027, 3, 1))}, ""},
        {"a disabled step is never checked", {step(true, d1), step(false, QDate(2020, 1, 1))}, ""},
        {"step six against five",
         {step(true, QDate(2021, 1, 1)), step(true, QDate(2022, 1, 1)),
          step(true, QDate(2023, 1, 1)), step(true, QDate(2024, 1, 1)),
          step(true, QDate(2025, 1, 1)), step(true, QDate(2025, 6, 1))},
         "递增日期六必须大于递增日期五 : 1年以上"},
        {"checked against the step before even when that one is off",
         {step(true, d1), step(false, QDate(2027, 6, 1)), step(true, QDate(2028, 1, 1))},
         "递增日期三必须大于递增日期二 : 1年以上"},
        {"going back behind an earlier enabled step",
         {step(true, QDate(2030, 1, 1)), step(false, QDate(2020, 1, 1)),
          step(true, QDate(2021, 6, 1))},
         "递增日期三必须晚于递增日期一!"},
        {"an enabled step without a date",
         {step(true, d1), step(true, QDate())},
         "递增日期二不能为空!"},
        {"nothing enabled", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rent_steps::checkDialog(c.steps).message, c.message) << c.what;
}

TEST(RentStepsTest, StepListSavesAnyDatesWithALogLine) {
    TempData data;
    auto db = data.openDb();
    addBase(*db);
    addRoom(*db, 20, "A栋#201", true);
    FixedClock clock(QDate(2021, 3, 5));
    RentSteps steps{step(true, QDate(2026, 3, 1), 2100), step(true, QDate(2025, 1, 1), 2200)};
    // Without the data right the save is refused before any write.
    EXPECT_EQ(rent_steps::save(*db, operatorWith({}), clock, 20, steps).message,
              "你没数据操作权力，不能操作数据！");
    ASSERT_TRUE(rent_steps::save(*db, operatorWith(rightColumns()), clock, 20, steps).ok);
    const auto room = db->selectOne("select * from baseinfo where id=20");
    // The second step is stored as given even though it comes before the first, so save does not
    // apply the dialog's order rule. The unused third slot reads as disabled and leaves its date
    // column null.
    const RentSteps stored = rent_steps::fromRow(*room);
    EXPECT_TRUE(stored[1].enabled);
    EXPECT_EQ(stored[1].date, QDate(2025, 1, 1));
    EXPECT_EQ(stored[1].rent, Money::fromYuan(2200));
    EXPECT_FALSE(stored[2].enabled);
    EXPECT_TRUE(room->isNull("dzrq3"));
    // One save writes exactly one modify log line for the room.
    EXPECT_EQ(db->scalar("select count(*) from log1 where dz='修改' and fw_code='A栋#201'").toInt(),
              1);
}
