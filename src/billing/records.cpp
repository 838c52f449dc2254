#include "records.h"

#include "database.h"

namespace billing {

namespace {

QString s(const char* name) {
    return QString::fromLatin1(name);
}

std::array<QString, kFeeCount> feeColumns(const char* first, const char* second) {
    return {s(first),    s(second),   s("field1"), s("field2"),
            s("field3"), s("field4"), s("field5"), s("field6")};
}

QStringList joined(std::initializer_list<QStringList> parts) {
    QStringList all;
    for (const QStringList& p : parts)
        all << p;
    return all;
}

QStringList numbered(const char* prefix, int first, int last) {
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << s(prefix) + QString::number(i);
    return names;
}

QStringList fromArray(const std::array<QString, kFeeCount>& a) {
    return QStringList(a.begin(), a.end());
}

QStringList meterColumnsOf(QString MeterColumns::*member) {
    QStringList names;
    for (Meter m : kMeters)
        names << meterColumns(m).*member;
    return names;
}

Fees readFees(const Row& row, const std::array<QString, kFeeCount>& columns) {
    Fees fees{};
    for (std::size_t i = 0; i < kFeeCount; ++i)
        fees[i] = row.money(columns[i]);
    return fees;
}

} // namespace

const MeterColumns& meterColumns(Meter meter) {
    // clang-format off
    static const std::array<MeterColumns, 4> table = {{
        // reading previous    usage      prev. usage  bill price    charge     replaced    excluded
        // price   loss        extra      minimum      multiplier    min. when replaced, name
        {s("ls"), s("upls"),   s("lsyl"), s("up_ls1"), s("sfprice"), s("lsfy"), s("isls"),  s("isls"),
         s("z2"),  s("lssh"),  s("z21"),  s("zd2"),    s("bl2"),     true,  1},
        {s("rs"), s("uprs"),   s("rsyl"), s("up_rs1"), s("rsprice"), s("rsfy"), s("isrs"),  s("isrs"),
         s("z1"),  s("rssh"),  s("z11"),  s("zd1"),    s("bl1"),     false, 0},
        {s("df"), s("upydl"),  s("ydl"),  s("up_db1"), s("dfprice"), s("ydfy"), s("isdb"),  s("isdf"),
         s("z3"),  s("dbsh"),  s("z31"),  s("zd3"),    s("bl3"),     true,  2},
        {s("mq"), s("upmqyl"), s("mqyl"), s("up_mq1"), s("mqprice"), s("mqfy"), s("ismq"),  s("ismq"),
         s("z4"),  s("mqsh"),  s("z41"),  s("zd4"),    s("bl4"),     false, 3},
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

RoomRates roomRates(const Row& room) {
    RoomRates r;
    r.isRoom = room.integer(s("flag")) == 4;
    r.rent = room.money(s("expand5"));
    r.fees = readFees(room, roomFeeColumns());
    for (Meter m : kMeters) {
        const MeterColumns& c = meterColumns(m);
        MeterRates& rates = r.meters[index(m)];
        rates.price = room.number(c.price);
        rates.loss = room.number(c.loss);
        rates.extra = static_cast<int>(room.integer(c.extra));
        rates.minimum = static_cast<int>(room.integer(c.minimum));
        rates.multiplier = room.number(c.multiplier);
    }
    r.sharedColdWater = room.boolean(s("expand11"));
    r.coldWaterPerResident = room.money(s("expand12"));
    r.paidUntil = room.date(s("zjyxq"));
    r.balance = room.money(s("yskye"));
    r.order = room.value(s("bm_id"));
    return r;
}

const QStringList& roomRatesColumns() {
    static const QStringList columns = joined({
        {s("id"), s("flag"), s("expand5"), s("expand11"), s("expand12"), s("zjyxq"), s("yskye"),
         s("bm_id")},
        fromArray(roomFeeColumns()),
        meterColumnsOf(&MeterColumns::price),
        meterColumnsOf(&MeterColumns::loss),
        meterColumnsOf(&MeterColumns::extra),
        meterColumnsOf(&MeterColumns::minimum),
        meterColumnsOf(&MeterColumns::multiplier),
    });
    return columns;
}

RoomSteps roomSteps(const Row& room) {
    RoomSteps r;
    r.baseRent = room.money(s("expand5"));
    for (std::size_t k = 0; k < r.steps.size(); ++k) {
        const QString n = QString::number(k + 1);
        r.steps[k].enabled = room.boolean(s("is_dz") + n);
        r.steps[k].from = room.date(s("dzrq") + n);
        r.steps[k].rent = room.money(s("dzzj") + n);
    }
    return r;
}

const QStringList& roomStepsColumns() {
    static const QStringList columns = joined({
        numbered("is_dz", 1, 6),
        numbered("dzrq", 1, 6),
        numbered("dzzj", 1, 6),
        {s("expand5")},
    });
    return columns;
}

TenancyTerms tenancyTerms(const Row& tenancy) {
    TenancyTerms t;
    t.roomId = tenancy.integer(s("fw_id"));
    t.clientId = tenancy.integer(s("kh_id"));
    t.clientName = tenancy.text(s("zkhname"));
    t.contract = tenancy.text(s("hth"));
    t.cycle = tenancy.text(s("jzlx"));
    t.payday = tenancy.text(s("jfdate"));
    t.residents = static_cast<int>(tenancy.integer(s("jznum")));
    t.start = tenancy.date(s("startdate"));
    t.end = tenancy.date(s("enddate"));
    t.paidUntil = tenancy.date(s("zjyxq_zx"));
    t.firstReading = tenancy.date(s("cs_cb_date"));
    t.deposits = tenancy.money(s("sbyj"));
    t.fees = readFees(tenancy, checkinFeeColumns());
    for (Meter m : kMeters) {
        t.readings[index(m)] = tenancy.number(meterColumns(m).reading);
        t.excluded[index(m)] = tenancy.boolean(meterColumns(m).excluded);
    }
    return t;
}

const QStringList& tenancyColumns() {
    static const QStringList columns = joined({
        {s("id"), s("fw_id"), s("kh_id"), s("zkhname"), s("hth"), s("jzlx"), s("jfdate"),
         s("jznum"), s("startdate"), s("enddate"), s("zjyxq_zx"), s("cs_cb_date"), s("sbyj")},
        fromArray(checkinFeeColumns()),
        meterColumnsOf(&MeterColumns::reading),
        meterColumnsOf(&MeterColumns::excluded),
    });
    return columns;
}

PrefillBase prefillBase(const Row& tenancyWithRoom) {
    PrefillBase b;
    for (Meter m : kMeters)
        b.readings[index(m)] = tenancyWithRoom.number(meterColumns(m).reading);
    b.firstReading = tenancyWithRoom.date(s("cs_cb_date"));
    b.balance = tenancyWithRoom.money(s("jy"));
    return b;
}

ClientDetails clientDetails(const Row& client) {
    return {client.text(s("name")), client.text(s("expand4")), client.text(s("expand2")),
            client.value(s("sbsl1"))};
}

const QStringList& clientColumns() {
    static const QStringList columns = {s("name"), s("expand4"), s("expand2"), s("sbsl1")};
    return columns;
}

PaidBill paidBill(const Row& bill) {
    PaidBill b;
    for (Meter m : kMeters) {
        b.readings[index(m)] = bill.number(meterColumns(m).reading);
        b.usages[index(m)] = bill.number(meterColumns(m).usage);
    }
    b.readingDate = bill.date(s("cbdatetime"));
    return b;
}

const QStringList& paidBillColumns() {
    static const QStringList columns = joined({
        meterColumnsOf(&MeterColumns::reading),
        meterColumnsOf(&MeterColumns::usage),
        {s("cbdatetime")},
    });
    return columns;
}

Row rowOf(const QVariantMap& record) {
    return rowOf(record, record.keys());
}

Row rowOf(const QVariantMap& record, const QStringList& columns) {
    QVariantList values;
    values.reserve(columns.size());
    // The stored form, so that Money, dates and switches read as they would
    // from the database.
    for (const QString& column : columns)
        values << Database::toStored(record.value(column));
    // The engine views every bill through the same few column lists: their
    // name tables are made once, not per bill.
    thread_local QHash<QStringList, std::shared_ptr<const RowColumns>> tables;
    auto it = tables.constFind(columns);
    if (it == tables.cend()) {
        if (tables.size() > 64)
            tables.clear();
        it = tables.insert(columns, std::make_shared<const RowColumns>(columns));
    }
    return Row(*it, std::move(values));
}

} // namespace billing
