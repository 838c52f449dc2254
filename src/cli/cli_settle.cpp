/*
 * Runs settle, the monthly settlement of meter readings into bills in table cb, for one room or
 * for every rented room of a building. The options are checked before signing in. One clock, built
 * from --date or today with the current time of day, is passed to every settlement call. A single
 * room is prefilled with newReading and saved with saveNew using the parsed readings. A building
 * is planned from its rented rooms and an optional readings file, then settled in one call to
 * settleMany. Every bill written is printed as a JSON line.
 */
#include "cli_settle.h"

#include "cli_support.h"

#include "clock.h"
#include "database.h"
#include "guards.h"
#include "records.h"
#include "settlement.h"
#include "tdm.h"

#include <QDate>
#include <QFile>
#include <array>
#include <map>

namespace {

using settlement::Readings;

// The order the options list the meters in.
constexpr std::array<billing::Meter, 4> kOptionOrder = {
    billing::Meter::HotWater, billing::Meter::ColdWater, billing::Meter::Electricity,
    billing::Meter::Gas};

// The start of every readings refusal; the text that was refused is appended to it.
const QString kBadList = QStringLiteral("刻度须为四个数值(热水,冷水,电,燃气): ");

// Four comma-separated numbers in option order; an empty item is none.
std::optional<std::array<std::optional<double>, 4>> fourNumbers(const QString& text) {
    // Exactly four items are needed, so three commas. E.g. ",,120," splits into "", "", "120", "",
    // which gives electricity 120 and no value for the other meters.
    const QStringList items = text.split(QLatin1Char(','));
    if (items.size() != 4)
        return std::nullopt;
    std::array<std::optional<double>, 4> values{};
    for (std::size_t i = 0; i < 4; ++i) {
        const QString item = items[static_cast<int>(i)].trimmed();
        if (item.isEmpty())
            continue;
        bool ok = false;
        const double v = item.toDouble(&ok);
        // One item that is not a number, or is negative, rejects the whole list.
        if (!ok || v < 0)
            return std::nullopt;
        // Each value goes to the slot of its meter's billing index, not to its position in the
        // text, so the option order need not match the storage order.
        values[billing::index(kOptionOrder[i])] = v;
    }
    return values;
}

struct ParsedReadings {
    std::optional<Readings> readings;
    QString refusal;
};

// Current readings (an empty item reads as 0, as an emptied box does) and the
// usages of replaced meters.
ParsedReadings readingsOf(const QString& current, const QString& replaced) {
    const auto now = fourNumbers(current);
    if (!now)
        return {std::nullopt, kBadList + current};
    Readings r;
    // A missing current item becomes 0, while replaced usages keep no value for the meters that
    // were not replaced.
    for (std::size_t i = 0; i < 4; ++i)
        r.current[i] = (*now)[i].value_or(0.0);
    // Without --replaced, replacedUsage stays at the default that Readings gives it.
    if (!replaced.isEmpty()) {
        const auto usages = fourNumbers(replaced);
        if (!usages)
            return {std::nullopt, kBadList + replaced};
        r.replacedUsage = *usages;
    }
    return {r, {}};
}

std::optional<qint64> roomId(Database& db, const QString& code) {
    const QVariant id =
        db.scalar(QStringLiteral("select id from baseinfo where flag=4 and ") +
                      db.dialect().sameText(QStringLiteral("code"), QStringLiteral("?")),
                  {code.trimmed()});
    // A null result means no room has that code.
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

struct RoomPlan {
    std::vector<settlement::RoomReading> rooms;
    QString refusal;
};

// Every rented room of the building, in list order, with its line of the
// readings file (room code,hot,cold,elec,gas) where it has one.
RoomPlan buildingPlan(Database& db, const QString& building, const QString& file) {
    // Holds readings by room code as written in the file. A later line for the same code replaces
    // the earlier one, and codes are matched exactly against the stored codes below, unlike the
    // sameText lookup used for --room.
    std::map<QString, Readings> fromFile;
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {{}, QStringLiteral("不能读取文件: ") + file};
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.isEmpty())
                continue;
            // The text before the first comma is the code and the rest must be four numbers, e.g.
            // "101,1,2,3,4". A single bad line refuses the whole plan and names its code.
            const QString code = line.section(QLatin1Char(','), 0, 0).trimmed();
            const ParsedReadings parsed = readingsOf(line.section(QLatin1Char(','), 1), QString());
            if (!parsed.readings)
                return {{}, code + QStringLiteral(": ") + parsed.refusal};
            fromFile[code] = *parsed.readings;
        }
    }
    RoomPlan plan;
    // Rented rooms are those with flag 4 and expand10=1 in the building, ordered by bm_id and then
    // by code.
    for (const Row& room :
         db.select(QStringLiteral("select id,code from baseinfo where flag=4 and expand10=1 and "
                                  "expand7=? order by bm_id,code"),
                   {building})) {
        // A room with no line in the file gets no readings, which the usage says settles it at its
        // last readings.
        settlement::RoomReading r{room.integer(0), std::nullopt};
        if (const auto it = fromFile.find(room.text(1)); it != fromFile.end()) {
            r.readings = it->second;
            // Matched codes are removed, so any code left over names no rented room of the
            // building; the first such code in sorted order is refused.
            fromFile.erase(it);
        }
        plan.rooms.push_back(r);
    }
    if (!fromFile.empty())
        return {{}, QStringLiteral("该楼栋没有这个已出租的房号: ") + fromFile.begin()->first};
    // A building with no rented rooms is refused even when no readings file is given.
    if (plan.rooms.empty())
        return {{}, QStringLiteral("该楼栋没有已出租的房间: ") + building};
    return plan;
}

void printBills(CliRun& run, Database& db, const std::vector<qint64>& ids) {
    for (qint64 id : ids)
        printJsonRow(run.out, *db.selectOne(QStringLiteral("select * from cb where id=?"), {id}));
}

} // namespace

QString settleUsage() {
    return QStringLiteral(
        "  settle --room CODE --month yyyyMM --readings HOT,COLD,ELEC,GAS\n"
        "          [--replaced HOT,COLD,ELEC,GAS] [--date yyyy-MM-dd]  每月结算：按四个现刻度\n"
        "          (热水,冷水,电,燃气)抄表并生成该月收费单；换表的表在 --replaced 中给出用量\n"
        "          (不换的留空，如 ,,120,)\n"
        "  settle --building 楼栋 --month yyyyMM [--readings-file FILE] [--date yyyy-MM-dd]\n"
        "          该楼栋全部已出租房间一次结算(全部成功或全部不写)；FILE 每行：房号,热水,冷水,\n"
        "          电,燃气；文件中没有的房间按上次刻度结算(用量为0)。输出每张收费单一行 JSON");
}

int settleCommand(CliRun& run) {
    const QString month = run.option(QStringLiteral("--month")).trimmed();
    if (month.isEmpty())
        return refuse(run, settlement::kNoMonth);
    const QString dateText = run.option(QStringLiteral("--date"));
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // An empty --date is allowed and means today; only a date that is given but does not parse is
    // refused.
    if (!dateText.isEmpty() && !date.isValid())
        return refuse(run, QStringLiteral("日期格式不正确,请输入yyyy-MM-dd: ") + dateText);
    const QString building = run.option(QStringLiteral("--building")).trimmed();
    const QString roomCode = run.option(QStringLiteral("--room")).trimmed();
    // Exactly one of --room and --building must be given.
    if (building.isEmpty() == roomCode.isEmpty())
        return refuse(run, QStringLiteral("请用 --room 指定房号，或用 --building 指定楼栋!"));

    std::optional<Readings> readings;
    // Readings are parsed only for a single room. The building path takes its readings from the
    // file and ignores --readings and --replaced.
    if (roomCode.size()) {
        const ParsedReadings parsed = readingsOf(run.option(QStringLiteral("--readings")),
                                                 run.option(QStringLiteral("--replaced")));
        if (!parsed.readings)
            return refuse(run, parsed.refusal);
        readings = parsed.readings;
    }

    std::unique_ptr<TDM> dm = openSignedIn(run);
    if (!dm)
        return 2;
    dm->session().functionTitle = settlement::kTitle;
    Database& db = *dm->db();
    // Built once, so every settlement call below gets the same clock.
    const FixedClock clock(
        QDateTime(date.isValid() ? date : dm->clock().today(), dm->clock().now().time()));

    if (!building.isEmpty()) {
        const RoomPlan plan =
            buildingPlan(db, building, run.option(QStringLiteral("--readings-file")));
        if (!plan.refusal.isEmpty())
            return refuse(run, plan.refusal);
        const settlement::ManySettled done =
            settlement::settleMany(db, dm->session(), clock, dm->settings(), month, plan.rooms);
        if (!done.outcome)
            return refuse(run, done.outcome.message);
        // Nothing is printed until settleMany has succeeded for the whole building.
        printBills(run, db, done.ids);
        return 0;
    }

    const std::optional<qint64> room = roomId(db, roomCode);
    if (!room)
        return refuse(run, QStringLiteral("没有这个房号: ") + roomCode);
    const settlement::Prefilled prefilled =
        settlement::newReading(db, dm->settings(), clock, *room, month);
    if (!prefilled.outcome)
        return refuse(run, prefilled.outcome.message);
    // readings is always set here, because this path is reached only when roomCode is not empty
    // and the readings parsed.
    const settlement::Saved saved =
        settlement::saveNew(db, dm->session(), clock, dm->settings(), prefilled.bill, *readings);
    if (!saved.outcome)
        return refuse(run, saved.outcome.message);
    printBills(run, db, {saved.id});
    return 0;
}
