/*
 * Creates the demo's base data in one transaction: the type lists, the buildings and the rooms,
 * each saved through the same editors the windows use. Every save goes through require, so any
 * refusal throws DemoFailure and tx.commit is not reached. The ids kept here feed the monthly
 * work: paymentMethods_, roomTypes_, buildings_, rooms_ and roomIndex_. makeClient is not part of
 * makeBase; it is called for each check-in, and the payment method it picks stays with the room.
 */
#include "demo_generator.h"
#include "demo_people.h"

#include "baseinfo_kinds.h"
#include "clients.h"
#include "clock.h"
#include "ctr_baseinfo.h"
#include "database.h"
#include "room_records.h"
#include "session.h"
#include "settings.h"
#include "tdm.h"

#include <algorithm>

namespace demo {

namespace {

// A kind of room: its name, the low and high bounds its rent is drawn between, and its weight in
// the random draw.
struct RoomKind {
    QString name;
    int lowRent;
    int highRent;
    int weight;
};

// The order here matches both roomTypes_ and the weights vector in makeRooms, so one drawn index
// selects the kind and its type id. The shop type is pushed right after these, at index
// homeKinds().size().
const std::vector<RoomKind>& homeKinds() {
    static const std::vector<RoomKind> all = {{QStringLiteral("单间"), 700, 1500, 35},
                                              {QStringLiteral("一室一厅"), 1400, 2600, 30},
                                              {QStringLiteral("两室一厅"), 2400, 4200, 25},
                                              {QStringLiteral("三室一厅"), 3600, 6500, 10}};
    return all;
}

const RoomKind& shopKind() {
    static const RoomKind shop{QStringLiteral("商铺"), 4000, 15000, 1};
    return shop;
}

const QStringList kPaymentMethods = {"现金", "微信", "支付宝", "银行转账"};
const QStringList kIncomeTypes = {"停车费", "网络费", "维修赔偿", "押金没收", "广告位租金"};
const QStringList kExpenseTypes = {"维修费", "物业管理费", "公共水电", "保洁费", "中介佣金"};
const QStringList kStreets = {"澄岭路", "栖霞街", "望江路", "南湖大道", "青石巷", "枫林路"};

// The last building is all shops only when there are at least three buildings. E.g. with 3
// buildings, building 2 (C栋) is shops; with 2, neither is.
bool isShopBuilding(int building, int buildings) {
    return buildings >= 3 && building == buildings - 1;
}

// Index to building letter: 0 gives A and 25 gives Z, and from 26 on a number is added (26 gives
// A1). makeBuildings clamps the count to 26, so only A to Z occur.
QString letter(int i) {
    return QString(QChar(u'A' + i % 26)) + (i >= 26 ? QString::number(i / 26) : QString());
}

} // namespace

// Every service call of the generator goes through this, so one refusal ends the whole build with
// the step's title in the message.
void require(const Outcome& outcome, const QString& what) {
    if (!outcome)
        throw DemoFailure{what + QStringLiteral(": ") + outcome.message};
}

// Starts from the editor's new row for the kind so its defaults are filled, then overlays the
// given values. Id 0 saves it as a new record. The copied session gets the kind's code and title
// and leaves session_ unchanged.
qint64 Generator::saveKind(int code, QVariantMap values) {
    Tclass_ctr_Baseinfo editor(db_, clock_);
    Session s = session_;
    s.functionCode = code;
    s.functionTitle = baseinfo::kindOf(code)->title;
    QVariantMap row = editor.newRow(s, code);
    row.insert(values);
    const BaseinfoSaved saved = editor.save(s, code, {0, row});
    require(saved.outcome, s.functionTitle);
    return saved.id;
}

// A new folder starts with some room types and payment methods already.
qint64 Generator::typeNamed(int code, const QString& name) {
    // Looks up a record of the kind's flag with this name, so a type the new folder already has is
    // reused rather than saved twice.
    const QVariant existing =
        db_.scalar(QStringLiteral("select id from baseinfo where flag=? and code=?"),
                   {baseinfo::kindOf(code)->flag, name});
    return existing.isNull() ? saveKind(code, {{"code", name}}) : existing.toLongLong();
}

void Generator::makeTypes() {
    // Order matters: makeClient takes the first three as cash and phone payments and the last as
    // bank transfer.
    for (const QString& name : kPaymentMethods)
        paymentMethods_.push_back(typeNamed(baseinfo::ChargeType, name));
    for (const QString& name : kIncomeTypes)
        incomeTypes_.push_back(saveKind(baseinfo::IncomeType, {{"code", name}}));
    for (const QString& name : kExpenseTypes)
        expenseTypes_.push_back(saveKind(baseinfo::ExpenseType, {{"code", name}}));
    for (const RoomKind& kind : homeKinds())
        roomTypes_.push_back(typeNamed(baseinfo::RoomType, kind.name));
    roomTypes_.push_back(typeNamed(baseinfo::RoomType, shopKind().name));
}

void Generator::makeBuildings() {
    // One building per 400 rooms, rounded up and kept between 2 and 26. E.g. 50 rooms give 2
    // buildings, 1000 give 3, 20000 give 26.
    const int count = std::clamp((options_.rooms + 399) / 400, 2, 26);
    for (int i = 0; i < count; ++i) {
        // Building 0 is A栋. The code column is a random street and house number followed by the
        // building name.
        const bool shops = isShopBuilding(i, count);
        const QString building = letter(i) + QStringLiteral("栋");
        saveKind(baseinfo::Building,
                 {{"expand4", building},
                  {"tp1", shops ? QStringLiteral("商铺") : QStringLiteral("住宅")},
                  {"expand18", baseinfo::rentalKinds().value(shops ? 1 : 0)},
                  {"code", random_.pick(std::vector<QString>(kStreets.begin(), kStreets.end())) +
                               QString::number(random_.between(1, 300)) + QStringLiteral("号") +
                               building}});
        buildings_.push_back(building);
    }
}

void Generator::makeRooms() {
    RoomRecords records(db_, clock_);
    Session s = session_;
    s.functionTitle = RoomRecords::kCaption;
    const int buildings = static_cast<int>(buildings_.size());
    // Rooms are split evenly with rounding up, so the last building may hold fewer; e.g. 51 rooms
    // in 2 buildings gives 26 per building. Floors hold at least 4 rooms, and more once a building
    // would pass 30 floors; e.g. 1000 per building gives 34 per floor.
    const int perBuilding = (options_.rooms + buildings - 1) / buildings;
    const int perFloor = std::max(4, (perBuilding + 29) / 30);
    std::vector<int> weights;
    for (const RoomKind& kind : homeKinds())
        weights.push_back(kind.weight);

    for (int i = 0; i < options_.rooms; ++i) {
        // Because perBuilding rounds up, this never goes past the last building.
        const int building = i / perBuilding;
        const int inBuilding = i % perBuilding;
        const bool shop = isShopBuilding(building, buildings);
        // Shops take the index after the home kinds, which is where the shop type id sits in
        // roomTypes_.
        const int kindIndex =
            shop ? static_cast<int>(homeKinds().size()) : random_.weighted(weights);
        const RoomKind& kind = shop ? shopKind() : homeKinds()[static_cast<std::size_t>(kindIndex)];
        const int rent = random_.rounded(kind.lowRent, kind.highRent, 50);

        DemoRoom room;
        room.building = buildings_[static_cast<std::size_t>(building)];
        room.hotWater = !shop && random_.chance(0.3);
        room.gas = !shop && random_.chance(0.6);
        // Meter order is cold water, hot water, electricity, gas. A meter the room lacks starts
        // and stays at 0.
        room.meters = {
            double(random_.between(0, 900)), room.hotWater ? double(random_.between(0, 300)) : 0,
            double(random_.between(100, 9000)), room.gas ? double(random_.between(0, 2000)) : 0};

        QVariantMap values = RoomRecords::newRoom(s, settings_.cs.comp);
        // Floor times 100 plus the place on the floor. With 4 per floor, inBuilding 5 is
        // (5/4+1)*100 + 5%4+1 = 202.
        const int number = (inBuilding / perFloor + 1) * 100 + inBuilding % perFloor + 1;
        // The room form puts the chosen building in both columns; the
        // documents of the room copy the second.
        values.insert({{"expand7", room.building},
                       {"expand30", room.building},
                       {"code", QString::number(number)},
                       {"expand8", roomTypes_[static_cast<std::size_t>(kindIndex)]},
                       {"expand5", rent},
                       {"expand13", random_.chance(0.3) ? 30 : 0},
                       {"expand14", random_.rounded(0, 80, 10)},
                       {"z1", room.hotWater ? random_.rounded(2500, 3500, 100) / 100.0 : 0.0},
                       {"z2", random_.rounded(350, 600, 10) / 100.0},
                       {"z3", random_.rounded(60, 150, 5) / 100.0},
                       {"z4", room.gas ? random_.rounded(300, 420, 10) / 100.0 : 0.0},
                       {"yj1", rent},
                       {"yj2", random_.chance(0.5) ? random_.rounded(200, 500, 100) : 0}});
        // Saved as a new room with id 0. The room's code is then read back from what was stored,
        // not taken from the number given.
        const RoomSaved saved = records.save(s, 0, values);
        require(saved.outcome, RoomRecords::kCaption);
        room.id = saved.id;
        room.monthlyRent = rent;
        room.code = db_.scalar(QStringLiteral("select code from baseinfo where id=?"), {saved.id})
                        .toString();
        // Records the position before the push, so roomIndex_ gives the entry collect needs when
        // it finds a bill's room by its fw_id.
        roomIndex_.insert(room.id, rooms_.size());
        rooms_.push_back(room);
    }
}

// The chosen method is handed back through paymentMethod, and the room then uses it for its
// check-in, collections, fees and check-out. Without a bank account the first three methods are
// drawn by weights 5:3:2.
qint64 Generator::makeClient(QVariant& paymentMethod) {
    const Person p = makePerson(random_);
    // Tenants with a bank account pay by transfer, the others in cash or by phone.
    paymentMethod = p.bankAccount.isEmpty()
                        ? paymentMethods_[static_cast<std::size_t>(random_.weighted({5, 3, 2}))]
                        : paymentMethods_.back();
    QVariantMap values{
        {"name", p.name}, {"expand2", p.idNumber}, {"expand4", p.phone}, {"sbsl1", paymentMethod}};
    if (!p.bankAccount.isEmpty())
        values.insert(QStringLiteral("expand19"), p.bankAccount);
    // The region table comes from the data module, which buildFolder loads before building.
    clients::applyIdNumber(p.idNumber, dm_.regions(), values);
    Session s = session_;
    s.functionTitle = clients::kTitle;
    // Id 0 saves a new client; the id returned is what checkIn puts on the tenancy.
    const clients::Saved saved =
        clients::save(db_, s, clock_, settings_.cs.comp, 0, std::move(values));
    require(saved.outcome, clients::kTitle);
    return saved.id;
}

// Types come first because rooms take type ids, and buildings come before rooms because rooms take
// building names.
void Generator::makeBase() {
    Transaction tx(db_);
    makeTypes();
    makeBuildings();
    makeRooms();
    tx.commit();
}

} // namespace demo
