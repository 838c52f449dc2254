/*
 * Maps database rows onto typed room, tenancy, client and paid-bill views, and lets records still
 * being edited be read the way stored rows are. Each view has a static column list, built from the
 * per-meter and fee tables, which a query can select. The view's mapping function resolves that
 * list to positions once per result through Positions. The RoomAt and TenancyAt enums index those
 * lists, so they must follow their order. The rowOf and numberIn family pass every value through
 * Database::toStored and reuse per-thread name tables, so an edited record reads like the stored
 * row would.
 */
#include "records.h"

#include "database.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace billing {

namespace {

QString s(const char* name) {
    return QString::fromLatin1(name);
}

// The eight fee column names in kFeeCount order: only the first two differ between the room,
// check-in and bill tables, and the other six are field1 to field6 in all three.
std::array<QString, kFeeCount> feeColumns(const char* first, const char* second) {
    return {s(first),
            s(second),
            QStringLiteral("field1"),
            QStringLiteral("field2"),
            QStringLiteral("field3"),
            QStringLiteral("field4"),
            QStringLiteral("field5"),
            QStringLiteral("field6")};
}

QStringList joined(std::initializer_list<QStringList> parts) {
    QStringList all;
    for (const QStringList& p : parts)
        all << p;
    return all;
}

// Inclusive at both ends: numbered("dzrq", 1, 6) gives dzrq1 through dzrq6.
QStringList numbered(const char* prefix, int first, int last) {
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << s(prefix) + QString::number(i);
    return names;
}

QStringList fromArray(const std::array<QString, kFeeCount>& a) {
    return QStringList(a.begin(), a.end());
}

// One name per meter in kMeters order, which matches index(m), so the lists built from it can be
// read at a block start plus index(m).
QStringList meterColumnsOf(QString MeterColumns::*member) {
    QStringList names;
    for (Meter m : kMeters)
        names << meterColumns(m).*member;
    return names;
}

// The position of each of a fixed list of columns in rows of one result,
// found by name once per result (its rows share one column table) instead of
// once per value.
class Positions {
public:
    Positions(const Row& row, const QStringList& names) : at_(find(row, names)) {}
    // k is a place in the name list this was built with, not a column of the row.
    int operator[](std::size_t k) const { return (*at_)[k]; }

private:
    using Table = std::shared_ptr<const std::vector<int>>;
    // The cache is keyed on the result's shared column table and on the address of the name list,
    // not its contents, so it only helps for lists that stay at one address, such as the static
    // lists returned by the *Columns() functions. Each thread keeps its own entries, and at 32
    // they are all dropped and rebuilt on demand.
    static Table find(const Row& row, const QStringList& names) {
        struct Known {
            std::shared_ptr<const RowColumns> columns;
            const QStringList* names;
            Table at;
        };
        thread_local std::vector<Known> known;
        for (const Known& k : known)
            if (k.columns == row.columns() && k.names == &names)
                return k.at;
        if (known.size() >= 32)
            known.clear();
        auto at = std::make_shared<std::vector<int>>();
        at->reserve(static_cast<std::size_t>(names.size()));
        for (const QString& name : names)
            at->push_back(row.indexOf(name));
        known.push_back({row.columns(), &names, at});
        return at;
    }

    Table at_;
};

// Positions in roomRatesColumns(): the fees follow kRoomFees, then for each
// rate the four meters in kMeters order.
enum RoomAt : std::size_t {
    // Starts at 1 because position 0 is id. With kFeeCount 8 the fees take 8 to 15, prices 16 to
    // 19, losses 20 to 23, extras 24 to 27, minimums 28 to 31 and multipliers 32 to 35; a column
    // added to roomRatesColumns() shifts every later value here.
    kRoomFlag = 1,
    kRoomRent,
    kRoomSharedWater,
    kRoomPerResident,
    kRoomPaidUntil,
    kRoomBalance,
    kRoomOrder,
    kRoomFees,
    kRoomPrices = kRoomFees + kFeeCount,
    kRoomLosses = kRoomPrices + 4,
    kRoomExtras = kRoomLosses + 4,
    kRoomMinimums = kRoomExtras + 4,
    kRoomMultipliers = kRoomMinimums + 4,
};

// Positions in tenancyColumns(), the same way.
enum TenancyAt : std::size_t {
    // Position 0 is id; the fees take 13 to 20, the check-in readings 21 to 24 and the excluded
    // switches 25 to 28.
    kTenancyRoom = 1,
    kTenancyClient,
    kTenancyClientName,
    kTenancyContract,
    kTenancyCycle,
    kTenancyPayday,
    kTenancyResidents,
    kTenancyStart,
    kTenancyEnd,
    kTenancyPaidUntil,
    kTenancyFirstReading,
    kTenancyDeposits,
    kTenancyFees,
    kTenancyReadings = kTenancyFees + kFeeCount,
    kTenancyExcluded = kTenancyReadings + 4,
};

// Reads eight consecutive positions from first on, serving both the room's and the tenancy's fee
// blocks.
Fees readFees(const Row& row, const Positions& at, std::size_t first) {
    Fees fees{};
    for (std::size_t i = 0; i < kFeeCount; ++i)
        fees[i] = row.money(at[first + i]);
    return fees;
}

} // namespace

// Indexed by index(meter), so the rows must follow the Meter enum: cold water, hot water,
// electricity, gas.
const MeterColumns& meterColumns(Meter meter) {
    // clang-format off
    static const std::array<MeterColumns, 4> table = {{
        // reading previous    usage      prev. usage  bill price    charge     replaced    excluded
        // price   loss        extra      minimum      multiplier    min. when replaced, name
        {QStringLiteral("ls"), QStringLiteral("upls"),   QStringLiteral("lsyl"), QStringLiteral("up_ls1"), QStringLiteral("sfprice"), QStringLiteral("lsfy"), QStringLiteral("isls"),  QStringLiteral("isls"),
         QStringLiteral("z2"),  QStringLiteral("lssh"),  QStringLiteral("z21"),  QStringLiteral("zd2"),    QStringLiteral("bl2"),     true,  1},
        {QStringLiteral("rs"), QStringLiteral("uprs"),   QStringLiteral("rsyl"), QStringLiteral("up_rs1"), QStringLiteral("rsprice"), QStringLiteral("rsfy"), QStringLiteral("isrs"),  QStringLiteral("isrs"),
         QStringLiteral("z1"),  QStringLiteral("rssh"),  QStringLiteral("z11"),  QStringLiteral("zd1"),    QStringLiteral("bl1"),     false, 0},
        {QStringLiteral("df"), QStringLiteral("upydl"),  QStringLiteral("ydl"),  QStringLiteral("up_db1"), QStringLiteral("dfprice"), QStringLiteral("ydfy"), QStringLiteral("isdb"),  QStringLiteral("isdf"),
         QStringLiteral("z3"),  QStringLiteral("dbsh"),  QStringLiteral("z31"),  QStringLiteral("zd3"),    QStringLiteral("bl3"),     true,  2},
        {QStringLiteral("mq"), QStringLiteral("upmqyl"), QStringLiteral("mqyl"), QStringLiteral("up_mq1"), QStringLiteral("mqprice"), QStringLiteral("mqfy"), QStringLiteral("ismq"),  QStringLiteral("ismq"),
         QStringLiteral("z4"),  QStringLiteral("mqsh"),  QStringLiteral("z41"),  QStringLiteral("zd4"),    QStringLiteral("bl4"),     false, 3},
    }};
    // clang-format on
    return table[index(meter)];
}

const std::array<QString, kFeeCount>& roomFeeColumns() {
    static const auto columns = feeColumns("expand13", "expand14");
    return columns;
}

const std::array<QString, kFeeCount>& checkinFeeColumns() {
    static const auto columns = feeColumns("rzds", "rzqt");
    return columns;
}

const std::array<QString, kFeeCount>& billFeeColumns() {
    static const auto columns = feeColumns("dsf", "swf");
    return columns;
}

// The row needs every roomRatesColumns() name; they are found by name, so extra columns or another
// order do no harm. A row counts as a room only when flag is 4, yet every other value is read
// regardless.
RoomRates roomRates(const Row& room) {
    const Positions at(room, roomRatesColumns());
    RoomRates r;
    r.isRoom = room.integer(at[kRoomFlag]) == 4;
    r.rent = room.money(at[kRoomRent]);
    r.fees = readFees(room, at, kRoomFees);
    for (Meter m : kMeters) {
        MeterRates& rates = r.meters[index(m)];
        // Each per-meter value sits at its block start plus index(m): electricity's loss is at 20
        // + 2 = 22.
        rates.price = room.number(at[kRoomPrices + index(m)]);
        rates.loss = room.number(at[kRoomLosses + index(m)]);
        rates.extra = static_cast<int>(room.integer(at[kRoomExtras + index(m)]));
        rates.minimum = static_cast<int>(room.integer(at[kRoomMinimums + index(m)]));
        rates.multiplier = room.number(at[kRoomMultipliers + index(m)]);
    }
    r.sharedColdWater = room.boolean(at[kRoomSharedWater]);
    r.coldWaterPerResident = room.money(at[kRoomPerResident]);
    r.paidUntil = room.date(at[kRoomPaidUntil]);
    r.balance = room.money(at[kRoomBalance]);
    r.order = room.valueAt(at[kRoomOrder]);
    return r;
}

// Its order defines RoomAt: eight leading columns, the eight room fees, then five blocks of four
// per-meter columns, 36 in all. Being a static, it keeps one address, which the Positions cache
// keys on.
const QStringList& roomRatesColumns() {
    static const QStringList columns = joined({
        {QStringLiteral("id"), QStringLiteral("flag"), QStringLiteral("expand5"),
         QStringLiteral("expand11"), QStringLiteral("expand12"), QStringLiteral("zjyxq"),
         QStringLiteral("yskye"), QStringLiteral("bm_id")},
        fromArray(roomFeeColumns()),
        meterColumnsOf(&MeterColumns::price),
        meterColumnsOf(&MeterColumns::loss),
        meterColumnsOf(&MeterColumns::extra),
        meterColumnsOf(&MeterColumns::minimum),
        meterColumnsOf(&MeterColumns::multiplier),
    });
    return columns;
}

// Unlike the other views, this looks each value up by name, so roomStepsColumns() only decides
// what a query selects. Step k reads the columns numbered k + 1, so the first step reads is_dz1,
// dzrq1 and dzzj1.
RoomSteps roomSteps(const Row& room) {
    RoomSteps r;
    r.baseRent = room.money(QStringLiteral("expand5"));
    for (std::size_t k = 0; k < r.steps.size(); ++k) {
        const QString n = QString::number(k + 1);
        r.steps[k].enabled = room.boolean(QStringLiteral("is_dz") + n);
        r.steps[k].from = room.date(QStringLiteral("dzrq") + n);
        r.steps[k].rent = room.money(QStringLiteral("dzzj") + n);
    }
    return r;
}

const QStringList& roomStepsColumns() {
    static const QStringList columns = joined({
        numbered("is_dz", 1, 6),
        numbered("dzrq", 1, 6),
        numbered("dzzj", 1, 6),
        {QStringLiteral("expand5")},
    });
    return columns;
}

TenancyTerms tenancyTerms(const Row& tenancy) {
    const Positions at(tenancy, tenancyColumns());
    TenancyTerms t;
    t.roomId = tenancy.integer(at[kTenancyRoom]);
    t.clientId = tenancy.integer(at[kTenancyClient]);
    t.clientName = tenancy.text(at[kTenancyClientName]);
    t.contract = tenancy.text(at[kTenancyContract]);
    t.cycle = tenancy.text(at[kTenancyCycle]);
    t.payday = tenancy.text(at[kTenancyPayday]);
    t.residents = static_cast<int>(tenancy.integer(at[kTenancyResidents]));
    t.start = tenancy.date(at[kTenancyStart]);
    t.end = tenancy.date(at[kTenancyEnd]);
    t.paidUntil = tenancy.date(at[kTenancyPaidUntil]);
    t.firstReading = tenancy.date(at[kTenancyFirstReading]);
    t.deposits = tenancy.money(at[kTenancyDeposits]);
    t.fees = readFees(tenancy, at, kTenancyFees);
    for (Meter m : kMeters) {
        t.readings[index(m)] = tenancy.number(at[kTenancyReadings + index(m)]);
        t.excluded[index(m)] = tenancy.boolean(at[kTenancyExcluded + index(m)]);
    }
    return t;
}

// Thirteen leading columns, id through sbyj, then the eight check-in fees, the four check-in
// readings and the four excluded switches; TenancyAt mirrors this order.
const QStringList& tenancyColumns() {
    static const QStringList columns = joined({
        {QStringLiteral("id"), QStringLiteral("fw_id"), QStringLiteral("kh_id"),
         QStringLiteral("zkhname"), QStringLiteral("hth"), QStringLiteral("jzlx"),
         QStringLiteral("jfdate"), QStringLiteral("jznum"), QStringLiteral("startdate"),
         QStringLiteral("enddate"), QStringLiteral("zjyxq_zx"), QStringLiteral("cs_cb_date"),
         QStringLiteral("sbyj")},
        fromArray(checkinFeeColumns()),
        meterColumnsOf(&MeterColumns::reading),
        meterColumnsOf(&MeterColumns::excluded),
    });
    return columns;
}

// The joined row needs the tenancyColumns() names as well as jy; only the balance is read here,
// the rest through the other overload.
PrefillBase prefillBase(const Row& tenancyWithRoom) {
    return prefillBase(tenancyWithRoom, tenancyWithRoom.money(QStringLiteral("jy")));
}

// Only the readings and the first reading date come from the tenancy; the balance is whatever the
// caller passes.
PrefillBase prefillBase(const Row& tenancy, Money roomBalance) {
    const Positions at(tenancy, tenancyColumns());
    PrefillBase b;
    for (Meter m : kMeters)
        b.readings[index(m)] = tenancy.number(at[kTenancyReadings + index(m)]);
    b.firstReading = tenancy.date(at[kTenancyFirstReading]);
    b.balance = roomBalance;
    return b;
}

// paymentMethod keeps sbsl1's value as stored, unconverted.
ClientDetails clientDetails(const Row& client) {
    return {client.text(QStringLiteral("name")), client.text(QStringLiteral("expand4")),
            client.text(QStringLiteral("expand2")), client.value(QStringLiteral("sbsl1"))};
}

const QStringList& clientColumns() {
    static const QStringList columns = {QStringLiteral("name"), QStringLiteral("expand4"),
                                        QStringLiteral("expand2"), QStringLiteral("sbsl1")};
    return columns;
}

PaidBill paidBill(const Row& bill) {
    // paidBillColumns(): the readings, the usages, the reading date.
    const Positions at(bill, paidBillColumns());
    PaidBill b;
    for (Meter m : kMeters) {
        // Readings sit at 0 to 3 and usages at 4 to 7, so the reading date is at 8.
        b.readings[index(m)] = bill.number(at[index(m)]);
        b.usages[index(m)] = bill.number(at[kMeters.size() + index(m)]);
    }
    b.readingDate = bill.date(at[2 * kMeters.size()]);
    return b;
}

const QStringList& paidBillColumns() {
    static const QStringList columns = joined({
        meterColumnsOf(&MeterColumns::reading),
        meterColumnsOf(&MeterColumns::usage),
        {QStringLiteral("cbdatetime")},
    });
    return columns;
}

namespace {

// The value as stored, so that Money, dates and switches read as they would
// from the database.
QVariant stored(const QVariant* value) {
    return value ? Database::toStored(*value) : QVariant();
}

// The engine views every bill through the same few column lists: their name
// tables are made once, not per bill. The lists are mostly the same static
// ones, which compare equal at once by their shared data; hashing every name
// per bill cost more.
std::shared_ptr<const RowColumns> namesOf(const QStringList& columns) {
    // Compared by contents, not address, so a list built per call, such as a map's keys, still
    // finds its table. At 64 tables the cache is dropped; rows built earlier keep theirs alive
    // through their shared_ptr.
    thread_local std::vector<std::pair<QStringList, std::shared_ptr<const RowColumns>>> tables;
    auto it = std::find_if(tables.begin(), tables.end(),
                           [&](const auto& t) { return t.first == columns; });
    if (it == tables.end()) {
        if (tables.size() >= 64)
            tables.clear();
        tables.emplace_back(columns, std::make_shared<const RowColumns>(columns));
        it = tables.end() - 1;
    }
    return it->second;
}

// The address of the value inside the map, valid while the record is unchanged; null when the
// column is absent.
const QVariant* findIn(const QVariantMap& record, const QString& column) {
    const auto at = record.constFind(column);
    return at == record.cend() ? nullptr : &*at;
}

const QVariant* findIn(const BillRow& bill, const QString& column) {
    return bill.find(column);
}

// Values follow columns one for one: a column the record lacks still takes a cell holding a
// default QVariant, so positions match the list.
template <typename Record> Row rowOfColumns(const Record& record, const QStringList& columns) {
    QVariantList values;
    values.reserve(columns.size());
    for (const QString& column : columns)
        values << stored(findIn(record, column));
    return Row(namesOf(columns), std::move(values));
}

double numberOf(const QVariant* value) {
    // Most values the engine reads are the numbers it or the window put there.
    if (value && value->typeId() == QMetaType::Double)
        return *static_cast<const double*>(value->constData());
    const QVariant v = stored(value);
    return v.isNull() ? 0.0 : v.toDouble();
}

// An absent column reads as false, and a bool is returned as is without conversion.
bool booleanOf(const QVariant* value) {
    if (!value)
        return false;
    if (value->typeId() == QMetaType::Bool)
        return *static_cast<const bool*>(value->constData());
    // A one-cell row keeps the rule for switches typed as text in one place.
    thread_local const auto oneColumn =
        std::make_shared<const RowColumns>(QStringList{QStringLiteral("value")});
    return Row(oneColumn, {stored(value)}).boolean(0);
}

} // namespace

// The map's keys become the columns; QVariantMap keys come sorted, so records with the same key
// set share one name table from namesOf().
Row rowOf(const QVariantMap& record) {
    return rowOfColumns(record, record.keys());
}

Row rowOf(const QVariantMap& record, const QStringList& columns) {
    return rowOfColumns(record, columns);
}

Row rowOf(const BillRow& bill) {
    return rowOfColumns(bill, bill.columns());
}

Row rowOf(const BillRow& bill, const QStringList& columns) {
    return rowOfColumns(bill, columns);
}

double numberIn(const QVariantMap& record, const QString& column) {
    return numberOf(findIn(record, column));
}

// An absent or null column gives Money::fromYuan(0.0); the amount passes through a double first.
Money moneyIn(const QVariantMap& record, const QString& column) {
    return Money::fromYuan(numberIn(record, column));
}

bool booleanIn(const QVariantMap& record, const QString& column) {
    return booleanOf(findIn(record, column));
}

double numberIn(const BillRow& bill, const QString& column) {
    return numberOf(bill.find(column));
}

Money moneyIn(const BillRow& bill, const QString& column) {
    return Money::fromYuan(numberIn(bill, column));
}

bool booleanIn(const BillRow& bill, const QString& column) {
    return booleanOf(bill.find(column));
}

} // namespace billing
