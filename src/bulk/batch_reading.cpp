/*
 * Batch meter reading through the plcb table. list fills plcb with one line per active tenancy on
 * a let room that has no bill for the month, seeded with the room's last readings, and importSheet
 * replaces plcb with an edited sheet. process checks each plcb line and settles it through
 * settlement::SheetBatch in one transaction, logging the run. deleteLine removes lines, and
 * keepResults and keptResults store a result text in cb_error.txt under the data folder.
 */
#include "batch_reading.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "payment_cycle.h"
#include "records.h"
#include "schema.h"
#include "session.h"
#include "settings.h"
#include "settlement.h"
#include "sheet_reader.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cmath>

namespace batch_reading {

namespace {

// The sheet's meters, left to right: hot water, cold water, electricity, gas.
constexpr std::array<billing::Meter, 4> kSheetMeters = {
    billing::Meter::HotWater, billing::Meter::ColdWater, billing::Meter::Electricity,
    billing::Meter::Gas};
// plcb's previous and current reading columns in that order.
const std::array<const char*, 4> kPrevious = {"rsyl", "lsyl", "ydl", "mqyl"};
// Same order as kPrevious: index 2, electricity, pairs ydl as previous with df as current.
const std::array<const char*, 4> kCurrent = {"rs", "ls", "df", "mq"};

QString lineHead(int n) {
    return QStringLiteral("第%1条数据：").arg(n);
}

// A room row's id and its expand10 let flag, keyed by room code in process.
struct Room {
    qint64 id = 0;
    bool let = false;
};

} // namespace

Query sheetQuery() {
    // The columns by name: on the server a statement that names rowid would
    // show it with the others.
    static const QString sql = [] {
        QStringList columns;
        for (const ColumnDef& c : schema::table(QStringLiteral("plcb"))->columns)
            columns << c.name;
        return QStringLiteral("select %1 from plcb order by rowid")
            .arg(columns.join(QLatin1Char(',')));
    }();
    return {sql, {}};
}

// Three lead columns, a previous and a current column for each of the four meters, then six more:
// seventeen in all.
std::vector<SheetColumn> sheetColumns(const FieldNames& names) {
    std::vector<SheetColumn> columns = {
        {"ts", "抄表月份"}, {"fw_code", "房号"}, {"zkhname", "客户名称"}};
    for (int i = 0; i < 4; ++i) {
        columns.push_back({QLatin1String(kPrevious[i]), names.meterName(i) + "前刻度"});
        columns.push_back({QLatin1String(kCurrent[i]), names.meterName(i) + "现刻度"});
    }
    columns.insert(columns.end(), {{"glc", "管理处"},
                                   {"jfdate", "结算时间"},
                                   {"startdate", "合同开始日期"},
                                   {"kh_id", "房屋序号"},
                                   {"dbprice", "表三倍率"},
                                   {"mqprice", "表四倍率"}});
    return columns;
}

int list(Database& db, const Settings& settings, const QString& month, const Progress& progress) {
    Transaction tx(db);
    db.exec(QStringLiteral("delete from plcb"));
    // The first two values bind ts and the cb month filter to the same month; only active
    // tenancies on rooms with expand10=1 are listed.
    QString sql = QStringLiteral(
        "insert into plcb(nbbm,ts,fw_id,fw_code,kh_id,zkhname,glc,jfdate,startdate,dbprice,"
        "mqprice) select b.dxze,?,a.fw_id,a.fw_code,b.bm_id,a.zkhname,b.expand30,a.jfdate,"
        "a.startdate,b.bl3,b.bl4 from client_into a,baseinfo b where a.fw_id=b.id and b.flag=4 "
        "and a.fw_id not in (select fw_id from cb where thismonth=? and fw_id is not null) and "
        "a.istrue=1 and b.expand10=1");
    QVariantList values{month, month};
    // Without qxcb, only rooms whose zjyxq falls in the month are listed.
    if (!settings.login.qxcb) {
        sql += QStringLiteral(" and ") + db.dialect().monthKey(QStringLiteral("b.zjyxq")) +
               QStringLiteral("=?");
        values << month;
    }
    // Written in room order, which the sheet keeps: the grid, the exported
    // sheet and the processing's line numbers all follow the order of writing.
    sql += QStringLiteral(" order by (b.bm_id is null), b.bm_id, a.fw_code");
    db.exec(sql, values);

    // The last reading of each room: the tenant's newest bill there, paid or
    // not, else the readings taken at check-in.
    QHash<qint64, std::array<double, 4>> last;
    // Check-in readings go in first and are overwritten below by a bill when one exists.
    for (const Row& r : db.select(QStringLiteral(
             "select a.fw_id,a.rs,a.ls,a.df,a.mq from client_into a where a.istrue=1 and "
             "a.fw_id in (select fw_id from plcb)")))
        last.insert(r.integer(0), {r.number(1), r.number(2), r.number(3), r.number(4)});
    QSet<qint64> fromBill;
    // Only bills under the same tenant name count; sorted newest first per room, the first row of
    // each room wins, and the rest are skipped through fromBill.
    for (const Row& r : db.select(QStringLiteral(
             "select c.fw_id,c.rs,c.ls,c.df,c.mq from cb c join plcb p on p.fw_id=c.fw_id and "
             "p.zkhname=c.lxr where c.istrue=1 order by c.fw_id, c.thismonth desc, c.id desc"))) {
        const qint64 room = r.integer(0);
        if (fromBill.contains(room))
            continue;
        fromBill.insert(room);
        last.insert(room, {r.number(1), r.number(2), r.number(3), r.number(4)});
    }
    const std::vector<Row> rooms = db.select(QStringLiteral("select fw_id from plcb"));
    const int total = static_cast<int>(rooms.size());
    for (int i = 0; i < total; ++i) {
        const qint64 room = rooms[static_cast<size_t>(i)].integer(0);
        // A room with neither a bill nor a check-in row gets zeros; previous and current both
        // start at the last reading.
        const std::array<double, 4> r = last.value(room);
        db.exec(QStringLiteral("update plcb set rs=?,ls=?,df=?,mq=?,rsyl=?,lsyl=?,ydl=?,mqyl=? "
                               "where fw_id=?"),
                {r[0], r[1], r[2], r[3], r[0], r[1], r[2], r[3], room});
        if (progress)
            progress(i + 1, total);
    }
    tx.commit();
    // Returns the number of plcb rows listed.
    return total;
}

Imported importSheet(Database& db, const QString& path, const Progress& progress) {
    sheet::Limits limits;
    limits.maxRows = kLastSheetRow;
    const sheet::Sheet sheet = sheet::readFirstSheet(path, limits);
    if (!sheet.ok())
        return {Outcome::failure(kChooseSheet + sheet::describe(sheet.error)), 0, {}};
    try {
        // stageRows runs before the transaction, and plcb is cleared only once the rows are ready.
        const std::vector<QVariantMap> rows = stageRows(sheet);
        Transaction tx(db);
        db.exec(QStringLiteral("delete from plcb"));
        const int lines = static_cast<int>(rows.size());
        for (int i = 0; i < lines; ++i) {
            db.insert(QStringLiteral("plcb"), rows[static_cast<size_t>(i)]);
            if (progress)
                progress(i + 1, lines);
        }
        tx.commit();
        QStringList notes = sheet::describeCuts(sheet, limits);
        // kNoLines is noted when the sheet gave no lines.
        if (lines == 0)
            notes.prepend(kNoLines);
        return {Outcome::success(kImported), lines, notes};
    } catch (const DbError& e) {
        return {dbWriteFailure(e), 0, {}};
    }
}

namespace {

struct Line {
    QString month;
    QString room;
    std::array<double, 4> previous{}; // sheet order
    std::array<double, 4> current{};
};

Line lineOf(const Row& r) {
    Line l{r.text(QStringLiteral("ts")).trimmed(), r.text(QStringLiteral("fw_code")).trimmed()};
    for (int i = 0; i < 4; ++i) {
        l.previous[static_cast<size_t>(i)] = r.number(QLatin1String(kPrevious[i]));
        l.current[static_cast<size_t>(i)] = r.number(QLatin1String(kCurrent[i]));
    }
    return l;
}

// Six characters that billing::monthStart accepts.
bool isMonth(const QString& t) {
    return t.size() == 6 && billing::monthStart(t).isValid();
}

} // namespace

Processed process(Database& db, const Session& s, const Clock& clock, const Settings& settings,
                  const Progress& progress) {
    // When guards::mayOperateData refuses, nothing is read or written.
    if (Outcome o = guards::mayOperateData(s); !o)
        return {o, {}, {}};
    Processed result{Outcome::success(kProcessed), {}, {}};
    try {
        Transaction tx(db);
        const Query q = sheetQuery();
        std::vector<Line> lines;
        for (const Row& r : db.select(q.sql, q.values))
            lines.push_back(lineOf(r));
        QHash<QString, Room> rooms;
        for (const Row& r :
             db.select(QStringLiteral("select id,code,expand10 from baseinfo where flag=4")))
            rooms.insert(r.text(1), {r.integer(0), r.boolean(2)});
        QSet<QString> read; // room code + month of every bill there is
        for (const Row& r : db.select(
                 QStringLiteral("select fw_code,thismonth from cb where istrue=1 and thismonth in "
                                "(select ts from plcb)")))
            read.insert(r.text(0) + QLatin1Char('|') + r.text(1));

        settlement::SheetBatch batch(db, s, clock, settings);
        std::vector<qint64> roomIds;
        // Only rooms that are known and let are read ahead; the same test refuses the others
        // below.
        for (const Line& l : lines)
            if (const auto it = rooms.constFind(l.room); it != rooms.cend() && it->let)
                roomIds.push_back(it->id);
        batch.readAhead(roomIds);

        const int total = static_cast<int>(lines.size());
        for (int n = 1; n <= total; ++n) {
            const Line& l = lines[static_cast<size_t>(n - 1)];
            const QString head = lineHead(n);
            const auto refuse = [&](const QString& why) { result.lines << head + why; };
            // Progress is reported before the checks, so refused lines count too.
            if (progress)
                progress(n, total);
            if (l.room.isEmpty()) {
                refuse(QStringLiteral("没房号，处理失败"));
                continue;
            }
            if (!isMonth(l.month)) {
                refuse(l.room + QStringLiteral("没抄表月份或抄表月份格式错误，处理失败"));
                continue;
            }
            // The first meter whose current reading is below its previous one is named, through
            // settings.fields, in the refusal.
            int backwards = -1;
            for (int i = 0; i < 4 && backwards < 0; ++i)
                if (l.previous[static_cast<size_t>(i)] > l.current[static_cast<size_t>(i)])
                    backwards = i;
            if (backwards >= 0) {
                refuse(l.room + QStringLiteral("的") + settings.fields.meterName(backwards) +
                       QStringLiteral("现刻度小于前刻度，处理失败，此数据如果是换表，则要单个抄表"
                                      "处理"));
                continue;
            }
            const QString key = l.room + QLatin1Char('|') + l.month;
            // read holds the bills already in the database and each line settled in this run, so a
            // repeated room and month later in the sheet is refused.
            if (read.contains(key)) {
                refuse(l.room + QStringLiteral("的") + l.month +
                       QStringLiteral("已经抄过表，不能再生成数据"));
                continue;
            }
            const auto room = rooms.constFind(l.room);
            if (room == rooms.cend() || !room->let) {
                refuse(l.room + QStringLiteral("无法识别"));
                continue;
            }
            std::array<double, 4> previous{};
            settlement::Readings readings;
            // The sheet's meter order is turned into billing::index order for settle.
            for (int i = 0; i < 4; ++i) {
                const size_t m = billing::index(kSheetMeters[static_cast<size_t>(i)]);
                previous[m] = l.previous[static_cast<size_t>(i)];
                readings.current[m] = l.current[static_cast<size_t>(i)];
            }
            const settlement::Saved saved = batch.settle(room->id, l.month, previous, readings);
            // A refused settlement adds its message and the loop moves on; other lines still
            // settle.
            if (!saved.outcome) {
                refuse(l.room + QStringLiteral("，") + saved.outcome.message);
                continue;
            }
            read.insert(key);
            result.ids.push_back(saved.id);
        }
        // The run is logged as one entry with the operator and time, inside the same transaction.
        db.exec(QStringLiteral("insert into log1(gn,dz,czr,czdate) values(?,?,?,?)"),
                {QStringLiteral("批量抄表"), QStringLiteral("新增"), s.operatorName,
                 clock.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
        tx.commit();
    } catch (const DbError& e) {
        // On a database error, the refusals so far are kept, but no ids are returned.
        return {dbWriteFailure(e), result.lines, {}};
    }
    return result;
}

void deleteLine(Database& db, const QString& month, const QString& roomCode) {
    // Removes every plcb line of that room for that month.
    db.exec(QStringLiteral("delete from plcb where ts=? and fw_code=?"), {month, roomCode});
}

QString resultFile(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("cb_error.txt"));
}

void keepResults(const QString& dataFolder, const QString& text) {
    QFile f(resultFile(dataFolder));
    // The file is overwritten each time; a failure to open or write is only logged with qWarning.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        f.write(text.toUtf8()) < 0)
        qWarning("cb_error.txt not written: %s", qPrintable(f.errorString()));
}

QString keptResults(const QString& dataFolder) {
    QFile f(resultFile(dataFolder));
    // An empty string when the file cannot be opened.
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll())
                                                         : QString();
}

} // namespace batch_reading
