#include "records.h"

#include "database.h"

#include <algorithm>

namespace billing {

namespace {

QString s(const char* name) {
    return QString::fromLatin1(name);
}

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

RoomRates roomRates(const Row& room) {
    RoomRates r;
    r.isRoom = room.integer(QStringLiteral("flag")) == 4;
    r.rent = room.money(QStringLiteral("expand5"));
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
    r.sharedColdWater = room.boolean(QStringLiteral("expand11"));
    r.coldWaterPerResident = room.money(QStringLiteral("expand12"));
    r.paidUntil = room.date(QStringLiteral("zjyxq"));
    r.balance = room.money(QStringLiteral("yskye"));
    r.order = room.value(QStringLiteral("bm_id"));
    return r;
}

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
    TenancyTerms t;
    t.roomId = tenancy.integer(QStringLiteral("fw_id"));
    t.clientId = tenancy.integer(QStringLiteral("kh_id"));
    t.clientName = tenancy.text(QStringLiteral("zkhname"));
    t.contract = tenancy.text(QStringLiteral("hth"));
    t.cycle = tenancy.text(QStringLiteral("jzlx"));
    t.payday = tenancy.text(QStringLiteral("jfdate"));
    t.residents = static_cast<int>(tenancy.integer(QStringLiteral("jznum")));
    t.start = tenancy.date(QStringLiteral("startdate"));
    t.end = tenancy.date(QStringLiteral("enddate"));
    t.paidUntil = tenancy.date(QStringLiteral("zjyxq_zx"));
    t.firstReading = tenancy.date(QStringLiteral("cs_cb_date"));
    t.deposits = tenancy.money(QStringLiteral("sbyj"));
    t.fees = readFees(tenancy, checkinFeeColumns());
    for (Meter m : kMeters) {
        t.readings[index(m)] = tenancy.number(meterColumns(m).reading);
        t.excluded[index(m)] = tenancy.boolean(meterColumns(m).excluded);
    }
    return t;
}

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

PrefillBase prefillBase(const Row& tenancyWithRoom) {
    PrefillBase b;
    for (Meter m : kMeters)
        b.readings[index(m)] = tenancyWithRoom.number(meterColumns(m).reading);
    b.firstReading = tenancyWithRoom.date(QStringLiteral("cs_cb_date"));
    b.balance = tenancyWithRoom.money(QStringLiteral("jy"));
    return b;
}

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
    PaidBill b;
    for (Meter m : kMeters) {
        b.readings[index(m)] = bill.number(meterColumns(m).reading);
        b.usages[index(m)] = bill.number(meterColumns(m).usage);
    }
    b.readingDate = bill.date(QStringLiteral("cbdatetime"));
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
    // The lists are mostly the same static ones, which compare equal at once
    // by their shared data; hashing every name per bill cost more.
    thread_local std::vector<std::pair<QStringList, std::shared_ptr<const RowColumns>>> tables;
    auto it = std::find_if(tables.begin(), tables.end(),
                           [&](const auto& t) { return t.first == columns; });
    if (it == tables.end()) {
        if (tables.size() >= 64)
            tables.clear();
        tables.emplace_back(columns, std::make_shared<const RowColumns>(columns));
        it = tables.end() - 1;
    }
    return Row(it->second, std::move(values));
}

} // namespace billing
