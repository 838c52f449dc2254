/*
 * Runs one demo month. scheduleEvents plans check-ins, fees, check-outs, income and expenses on
 * random days, and the collections planned for the month join them. runMonth plays the events in
 * day order inside one transaction, with the settlement on day kSettlementDay. settle writes the
 * month's bills through the settlement service, and planPayment decides for each open bill when
 * and how much will be paid, keeping the plan in planned_ for later collect calls. The room state
 * in rooms_ changes only after its service call succeeds, so it follows what the database holds.
 * setDay moves the FixedClock before each write.
 */
#include "demo_generator.h"

#include "baseinfo_kinds.h"
#include "checkin.h"
#include "checkout.h"
#include "clock.h"
#include "collection.h"
#include "ctr_baseinfo.h"
#include "database.h"
#include "payment_cycle.h"
#include "room_records.h"
#include "session.h"
#include "settings.h"
#include "settlement.h"
#include "supplementary_fees.h"
#include "tdm.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace demo {

namespace {

// Events of one day run in this order. The settlement marker uses -1, so it sorts before
// everything else on its day.
enum Order { CheckIn, Collect, Fee, CheckOut, Income, Expense };

// Mostly monthly; the other cycles landlords commonly agree on, and by the day.
const std::vector<QString>& cycles() {
    // Paired by position with kCycleWeights. The last entry is the by-day cycle, which checkIn
    // tests by comparing with cycles().back().
    static const std::vector<QString> all = {"月交租",   "双月交租", "季度交租",
                                             "半年交租", "年交租",   "按天交租"};
    return all;
}
// The weights sum to 100, so each reads as a percent: 70% monthly and 3% by the day.
const std::vector<int> kCycleWeights = {70, 6, 12, 5, 4, 3};
// -1: the day of the start date.
const std::vector<int> kPaydays = {-1, 0, 1, 5, 10, 15, 20, 25, 28};
// Paired by position with kPaydays and summing to 100; 40% keep the day of the start date.
const std::vector<int> kPaydayWeights = {40, 12, 12, 10, 6, 8, 4, 4, 4};

const std::vector<QString>& expenseTitles() {
    static const std::vector<QString> all = {"楼道灯更换", "水管维修", "电梯年检", "外墙清洗",
                                             "保洁工资",   "中介佣金", "公共水电", "消防器材",
                                             "门禁维修",   "空调清洗"};
    return all;
}

QString yearMonth(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMM"));
}

// Days past the month's end become its last day, e.g. 31 in a 30-day month becomes 30. Days below
// 1 become 1.
int clampDay(const QDate& month, int day) {
    return std::clamp(day, 1, month.daysInMonth());
}

} // namespace

void Generator::setDay(const QDate& day) {
    // Each write of a day a little later than the one before, so that logs read in order.
    secondOfDay_ = day == clock_.today() ? secondOfDay_ + 7 : 0;
    clock_.set(QDateTime(day, QTime(8, 30).addSecs(secondOfDay_ % (12 * 3600))));
}

std::array<double, 4> Generator::nextReadings(const DemoRoom& room, int days) {
    // Usage scales with days/30 and is rounded to whole units. 30 days add 2 to 10 of cold water;
    // 3 days add round(0.2..1.0), so 0 or 1. Meters the room lacks stay unchanged.
    const double scale = days / 30.0;
    std::array<double, 4> r = room.meters;
    r[billing::index(billing::Meter::ColdWater)] += std::round(random_.between(2, 10) * scale);
    if (room.hotWater)
        r[billing::index(billing::Meter::HotWater)] += std::round(random_.between(0, 4) * scale);
    r[billing::index(billing::Meter::Electricity)] += std::round(random_.between(30, 280) * scale);
    if (room.gas)
        r[billing::index(billing::Meter::Gas)] += std::round(random_.between(0, 25) * scale);
    return r;
}

void Generator::settle(int index) {
    const QDate first = firstMonth_.addMonths(index);
    const QString month = yearMonth(first);
    std::vector<settlement::RoomReading> readings;
    std::vector<std::array<double, 4>> after;
    for (const DemoRoom& room : rooms_) {
        // Rooms whose tenancy began this month are skipped. yyyyMM strings compare in calendar
        // order, so the string test is a month test.
        if (!room.rented || room.startMonth >= month)
            continue;
        settlement::Readings r;
        r.current = nextReadings(room, 30);
        readings.push_back({room.id, r});
    }
    // With no room to settle, nothing is written and the clock is not moved.
    if (readings.empty())
        return;
    // kSettlementDay - 1 days after the first is day kSettlementDay of the month.
    setDay(first.addDays(kSettlementDay - 1));
    Session s = session_;
    s.functionTitle = settlement::kTitle;
    const settlement::ManySettled done =
        settlement::settleMany(db_, s, clock_, settings_, month, readings);
    require(done.outcome, settlement::kTitle);
    // readings was filled walking rooms_ in order, so one forward pass matches each reading back
    // to its room. Meters move only after settleMany succeeded.
    std::size_t next = 0;
    for (DemoRoom& room : rooms_)
        if (next < readings.size() && readings[next].roomId == room.id)
            room.meters = readings[next++].readings->current;
    // Bills are found by month in the database, not taken from settleMany's result, so every open
    // bill of this month is planned.
    for (const Row& bill : db_.select(QStringLiteral("select id,cbdatetime from cb where "
                                                     "istrue=1 and isover=0 and thismonth=?"),
                                      {month}))
        planPayment(index, bill.integer(0), bill.date(1));
}

// Most pay in full within days of the reading, some pay part, some weeks or
// months late, a few not at all.
void Generator::planPayment(int index, qint64 billId, const QDate& readingDay) {
    const QDate first = firstMonth_.addMonths(index);
    // The later of the reading day and the settlement day, plus 0 to 3 days, kept inside the
    // month. E.g. a reading on the 5th gives day 6 to 9, and an invalid reading day counts as the
    // 1st.
    const int onTimeDay =
        clampDay(first, std::max(readingDay.isValid() ? readingDay.day() : 1, kSettlementDay) +
                            random_.between(0, 3));
    // Weights 80:8:9:3: full payment on time, 50 to 95% on time, full payment later, or never.
    switch (random_.weighted({80, 8, 9, 3})) {
    case 0:
        planned_.push_back({billId, index, onTimeDay, 1.0});
        break;
    case 1:
        planned_.push_back({billId, index, onTimeDay, random_.between(50, 95) / 100.0});
        break;
    case 2:
        // A late payment comes 1, 2 or 3 months on, by weights 70:20:10, on day 1 to 5, which is
        // before that month's settlement. A month past the demo's last is never run, so that
        // payment never happens.
        planned_.push_back({billId, index + random_.weighted({70, 20, 10}) + 1,
                            random_.between(1, kSettlementDay - 1), 1.0});
        break;
    default:
        break; // never paid
    }
}

void Generator::collect(const PlannedPayment& payment) {
    const std::optional<Row> bill = db_.selectOne(
        QStringLiteral("select ysje,fw_id from cb where istrue=1 and isover=0 and id=?"),
        {payment.billId});
    if (!bill)
        return; // closed by a check-out meanwhile
    // A bill that a credit covers is closed with nothing received.
    const Money due = bill->money(0).fen() > 0 ? bill->money(0) : Money();
    // A partial share is rounded to whole yuan; e.g. a due of 1234.50 at share 0.6 receives 741.
    const Money received =
        payment.share < 1.0 ? Money::fromYuan(std::round(due.yuan() * payment.share)) : due;
    // fw_id is the bill's room id, mapped to the room's place in rooms_, so the bill is paid with
    // the room's payment method.
    const QVariant method = rooms_[roomIndex_.value(bill->integer(1))].paymentMethod;
    Session s = session_;
    s.functionTitle = collection::kTitle;
    require(collection::collect(db_, s, clock_, settings_, payment.billId,
                                {received, clock_.today(), method, {}}),
            collection::kTitle);
    ++collections_;
}

void Generator::checkIn(DemoRoom& room) {
    // Every check-in gets a new client, whose payment method becomes the room's.
    const qint64 clientId = makeClient(room.paymentMethod);
    const std::optional<Row> client = db_.selectOne(
        QStringLiteral("select name,expand2,expand4 from baseinfo where id=?"), {clientId});
    Session s = session_;
    s.functionTitle = QStringLiteral("客户入住");
    const tenancy::Checkin checkin(db_, settings_, s, clock_);
    // The room's check-in form values; the fields set below replace its values before the amounts
    // are recomputed.
    QVariantMap t = checkin.open(room.id);
    t.insert(QStringLiteral("kh_id"), clientId);
    t.insert(QStringLiteral("zkhname"), client->text(0));
    t.insert(QStringLiteral("sfzh"), client->text(1));
    t.insert(QStringLiteral("lxdh"), client->text(2));
    // -1 keeps the day of the start date.
    t.insert(QStringLiteral("jfdate"),
             kPaydays[static_cast<std::size_t>(random_.weighted(kPaydayWeights))]);
    const QString cycle = cycles()[static_cast<std::size_t>(random_.weighted(kCycleWeights))];
    room.daily = cycle == cycles().back();
    if (room.daily) {
        // A short stay: the first charge is the days of the contract at the day's price.
        room.dailyEnd = clock_.today().addDays(random_.between(5, 40));
        t.insert(QStringLiteral("enddate"), room.dailyEnd);
        // The day's price is the monthly rent / 25, cut to tens, at least 30. E.g. 1500 gives 60;
        // 700 gives 28, cut to 20, raised to 30.
        t.insert(QStringLiteral("fwzj"), std::max(30, room.monthlyRent / 25 / 10 * 10));
    }
    // Runs once the client, payday, end date and price are in. Only a non-monthly cycle is then
    // written to jzlx and passed to cycleChanged.
    checkin.recompute(t);
    if (cycle != billing::monthlyCycle()) {
        t.insert(QStringLiteral("jzlx"), cycle);
        checkin.cycleChanged(t);
    }
    // Column names in meter index order, so each of the room's current meter values fills its
    // column.
    const char* const readingColumns[] = {"ls", "rs", "df", "mq"};
    for (billing::Meter m : billing::kMeters)
        t.insert(QLatin1String(readingColumns[billing::index(m)]), room.meters[billing::index(m)]);
    // One check-in in ten receives 60 to 95% of ysje, rounded, and receivedChanged is called on
    // the form.
    if (random_.chance(0.1)) {
        const double due = t.value(QStringLiteral("ysje")).toDouble();
        t.insert(QStringLiteral("hj"), std::round(due * random_.between(60, 95) / 100.0));
        tenancy::Checkin::receivedChanged(t);
    }
    t.insert(QStringLiteral("sflx_type"), room.paymentMethod);
    require(checkin.confirm(t), s.functionTitle + QLatin1Char(' ') + room.code);
    // The room is marked rented only after confirm succeeded. startMonth is the check-in day's
    // month, which keeps the room out of this month's settlement.
    room.rented = true;
    room.startMonth = yearMonth(clock_.today());
}

void Generator::checkOut(DemoRoom& room) {
    if (db_.exists(QStringLiteral("select id from cb where istrue=1 and isover=0 and fw_id=?"),
                   {room.id}))
        return; // the service refuses while a bill is unpaid; the tenant stays
    Session s = session_;
    s.functionTitle = tenancy::kCheckoutTitle;
    const std::optional<tenancy::CheckoutRoom> which = tenancy::checkoutRoomByCode(db_, room.code);
    tenancy::CheckoutRequest request;
    request.room = *which;
    // The day of the month stands for the days since the last reading; e.g. a check-out on the
    // 20th adds 20/30 of a month's usage.
    const auto finals = nextReadings(room, clock_.today().day());
    // Each meter of kCheckoutMeters is mapped through billing::index, so the finals follow that
    // list's own order.
    for (std::size_t i = 0; i < tenancy::kCheckoutMeters.size(); ++i)
        request.finals[i] = finals[billing::index(tenancy::kCheckoutMeters[i])];
    request.date = clock_.today();
    request.method = room.paymentMethod;
    // 15% of check-outs carry a penalty of 100 to 1000 in steps of 100.
    if (random_.chance(0.15))
        request.penalty = Money::fromYuan(random_.rounded(100, 1000, 100));
    require(tenancy::confirmCheckout(db_, s, clock_, settings_, request).outcome,
            s.functionTitle + QLatin1Char(' ') + room.code);
    // Meters and rented change only after the check-out was confirmed. daily stays as it is until
    // the next check-in sets it again.
    room.meters = finals;
    room.rented = false;
    if (room.daily)
        restoreMonthlyRent(room);
}

// Check-in leaves the day's price on the room; the landlord puts the month's
// rent back in the room form before the room is let again.
void Generator::restoreMonthlyRent(const DemoRoom& room) {
    RoomRecords records(db_, clock_);
    Session s = session_;
    s.functionTitle = RoomRecords::kCaption;
    // Every stored column is copied, so the save changes only expand5.
    const std::optional<Row> stored = records.find(room.id);
    QVariantMap values;
    for (int i = 0; i < stored->columnCount(); ++i)
        values.insert(stored->columnName(i), stored->valueAt(i));
    values.insert(QStringLiteral("expand5"), room.monthlyRent);
    require(records.save(s, room.id, values).outcome,
            s.functionTitle + QLatin1Char(' ') + room.code);
}

void Generator::addFee(const DemoRoom& room) {
    Session s = session_;
    s.functionTitle = supplementary_fees::kTitle;
    QVariantMap values = supplementary_fees::newDocument(db_, s, clock_, room.id);
    const char* const items[] = {"znj", "dsf", "field1", "yj1"};
    // Items by weights 4:2:2:1. The last item, yj1, takes 200 to 1000 in hundreds; the others take
    // 20 to 200 in tens.
    const int item = random_.weighted({4, 2, 2, 1});
    const int amount = item == 3 ? random_.rounded(200, 1000, 100) : random_.rounded(20, 200, 10);
    values.insert(QLatin1String(items[item]), amount);
    const double carried = values.value(QStringLiteral("up_yskye")).toDouble();
    // Mostly the balance is settled with the fee; sometimes only the fee is paid.
    values.insert(QStringLiteral("hj"),
                  random_.chance(0.8) ? std::max(0.0, carried) + amount : double(amount));
    values.insert(QStringLiteral("sflx_type"), room.paymentMethod);
    require(supplementary_fees::save(db_, s, clock_, 0, values).outcome, s.functionTitle);
}

void Generator::addIncome() {
    std::vector<const DemoRoom*> rented;
    for (const DemoRoom& room : rooms_)
        if (room.rented)
            rented.push_back(&room);
    // With no rented room, the income event does nothing.
    if (rented.empty())
        return;
    const DemoRoom& room = *random_.pick(rented);
    // Used only to look up the room's current client.
    Tclass_ctr_Baseinfo editor(db_, clock_);
    saveKind(baseinfo::OtherIncome, {{"main_tree", random_.pick(incomeTypes_)},
                                     {"code", room.code},
                                     {"bm_id", room.id},
                                     {"expand30", room.building},
                                     {"expand3", editor.currentClientOfRoom(room.code)},
                                     {"expand12", random_.rounded(50, 600, 10)},
                                     {"expand9", clock_.today()}});
}

void Generator::addExpense() {
    saveKind(baseinfo::OtherExpense, {{"name", random_.pick(expenseTitles())},
                                      {"main_tree", random_.pick(expenseTypes_)},
                                      {"expand12", random_.rounded(100, 5000, 10)},
                                      {"expand9", clock_.today()},
                                      {"zdb", settings_.cs.comp}});
}

void Generator::scheduleEvents(int index, std::vector<DemoEvent>& events) {
    const QDate first = firstMonth_.addMonths(index);
    const QString month = yearMonth(first);
    qint64 sequence = 0;
    // add keeps the day inside the month and numbers events in the order they are added, so events
    // of the same day and order run as scheduled.
    const auto add = [&](int day, int order, std::function<void()> run) {
        events.push_back({clampDay(first, day), order, ++sequence, std::move(run)});
    };
    for (const PlannedPayment& p : planned_)
        if (p.monthIndex == index)
            events.push_back({p.day, Collect, p.billId, [this, p] { collect(p); }});
    // Three in four empty rooms are let in the first month and three in ten in later months.
    const double letting = index == 0 ? 0.75 : 0.3;
    // The branches exclude one another, so this loop gives a room at most one event a month. Rooms
    // are captured by reference, and rooms_ only grows in makeRooms.
    for (DemoRoom& room : rooms_) {
        if (!room.rented && random_.chance(letting))
            add(random_.between(1, 28), CheckIn, [this, &room] { checkIn(room); });
        else if (room.rented && room.startMonth < month && random_.chance(0.015))
            add(random_.between(7, 28), Fee, [this, &room] { addFee(room); });
        else if (room.rented && room.daily && room.dailyEnd < first.addMonths(1))
            add(room.dailyEnd < first ? 1 : room.dailyEnd.day(), CheckOut,
                [this, &room] { checkOut(room); });
        else if (room.rented && !room.daily && index > 0 &&
                 room.startMonth < yearMonth(first.addMonths(-2)) && random_.chance(0.025))
            add(random_.between(24, 31), CheckOut, [this, &room] { checkOut(room); });
    }
    // One income per 60 rooms plus one, and two expenses plus one per 150 rooms. E.g. 50 rooms
    // give 1 income and 2 expenses.
    for (int i = 0; i < 1 + options_.rooms / 60; ++i)
        add(random_.between(1, 31), Income, [this] { addIncome(); });
    for (int i = 0; i < 2 + options_.rooms / 150; ++i)
        add(random_.between(1, 31), Expense, [this] { addExpense(); });
}

// One month: what happens before the settlement day, the settlement of every
// room let before the month, then the rest of the month day by day. One
// transaction, as one run of the settlement is.
void Generator::runMonth(int index) {
    const QDate first = firstMonth_.addMonths(index);
    std::vector<DemoEvent> events;
    scheduleEvents(index, events);
    events.push_back({kSettlementDay, -1, 0, [] {}}); // settles even in a month without events
    const auto byDay = [](const DemoEvent& a, const DemoEvent& b) {
        return std::tie(a.day, a.order, a.sequence) < std::tie(b.day, b.order, b.sequence);
    };
    // Sorted by day, then order, then sequence.
    std::sort(events.begin(), events.end(), byDay);
    Transaction tx(db_);
    bool settled = false;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The first event on or after the settlement day is always the marker, since its order -1
        // puts it first among that day's events.
        if (!settled && events[i].day >= kSettlementDay) {
            settle(index);
            settled = true;
            // Bills paid on time this month are now planned too.
            std::vector<DemoEvent> more;
            // Only on-time payments of this month fall on the settlement day or later. Collections
            // planned earlier for this month are on days 1 to 5 and are already in events, so the
            // filter keeps them from being added twice.
            for (const PlannedPayment& p : planned_)
                if (p.monthIndex == index && p.day >= kSettlementDay)
                    more.push_back({p.day, Collect, p.billId, [this, p] { collect(p); }});
            events.insert(events.end(), more.begin(), more.end());
            // Only the tail from i is re-sorted. The marker at i keeps its place because its order
            // -1 sorts before the new collections.
            std::sort(events.begin() + static_cast<std::ptrdiff_t>(i), events.end(), byDay);
        }
        // The clock moves to each event's day before the event runs; for the marker this follows
        // settle's own setDay, so the time is 7 seconds later.
        setDay(QDate(first.year(), first.month(), events[i].day));
        events[i].run();
    }
    // A refusal throws out of the loop before this commit is reached.
    tx.commit();
}

} // namespace demo
