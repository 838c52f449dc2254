/*
 * Turns lines staged in drb into buildings, rooms, clients and tenancies. save reads the staged id
 * range in one transaction and hands each row, in id order, to Run::line. Run::line checks the
 * row, writes rows to baseinfo and client_into, records refused lines and existing rooms or
 * clients in saved.memo, and counts what it creates. Run first loads the existing buildings, rooms
 * and active clients into sets, then adds each row it writes, so a later line sees what an earlier
 * line of the same run created. Ids come from nextId, and the highest one used is written back to
 * maxvalue as rows are created.
 */
#include "base_import.h"

#include "clients.h"
#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "id_allocator.h"
#include "money.h"
#include "payment_cycle.h"
#include "settings.h"
#include "sheet_values.h"

#include <QSet>
#include <cmath>

namespace base_import {

namespace {

// One staged line, trimmed and checked.
struct Line {
    QString building;
    QString room; // building#number
    QString internalCode;
    QString name;
    QString idNumber;
    QString phone;
    QString cycle;
    int payday = 0;
    QDate paidUpTo;
    QDate start;
    QDate end;
    QVariantMap numbers; // drb column -> its text, "0" when empty
    // Run::line fills numbers only for Number-kind columns, so any other field name gives an empty
    // string.
    QString number(const char* field) const {
        return numbers.value(QLatin1String(field)).toString();
    }
};

// A building of one ASCII letter or digit is written the way the program
// names buildings: "A" is "A栋".
QString buildingName(const QString& typed) {
    // Only a single character below 0x80 gets the suffix; "AB" or a single Chinese character is
    // kept as typed.
    if (typed.size() == 1 && typed.at(0).unicode() < 0x80)
        return typed + QStringLiteral("栋");
    return typed;
}

// A number cell as the text to store: "0" when empty; none when it is not a
// number the program can hold.
std::optional<QString> numberText(const QString& cell) {
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || !Money::fits(v))
        return std::nullopt;
    return t;
}

// The 0x1f separator keeps "ab" with "c" and "a" with "bc" from making the same key.
QString clientKey(const QString& name, const QString& idNumber) {
    return name + QChar(0x1f) + idNumber;
}

// Processes the staged lines of one save; the three sets mirror baseinfo as the run goes, so
// duplicate checks are made against them rather than the table.
class Run {
public:
    Run(Database& db, const Clock& clock, const util::RegionTable& regions, Saved& saved)
        : db_(db), clock_(clock), regions_(regions), saved_(saved) {
        for (const Row& r : db.select(QStringLiteral("select expand4 from baseinfo where flag=16")))
            buildings_.insert(r.text(0));
        for (const Row& r : db.select(QStringLiteral("select code from baseinfo where flag=4")))
            rooms_.insert(r.text(0));
        for (const Row& r : db.select(
                 QStringLiteral("select name,expand2 from baseinfo where flag=2 and istrue=1")))
            clients_.insert(clientKey(r.text(0), r.text(1)));
    }

    // Checks run in a fixed order: building, room number, each Number column, then, for a tenant
    // line, the cycle, the payday and the three dates. The first failure writes a memo starting
    // with the line's head and drops the whole line. A line without a client name becomes a room
    // with no tenant, and its cycle, payday and dates are never checked.
    void line(int n, const Row& staged) {
        const QString head = QStringLiteral("第%1条数据，").arg(n);
        Line l;
        const QString typedBuilding = staged.text(QStringLiteral("expand7")).trimmed();
        if (typedBuilding.isEmpty())
            return memo(head + QStringLiteral("楼栋号不能为空！"));
        l.building = buildingName(typedBuilding);
        const QString number = staged.text(QStringLiteral("code")).trimmed();
        if (number.isEmpty())
            return memo(head + QStringLiteral("房号不能为空！"));
        // The room key joins building and number: building "A" and number "101" give "A栋#101", the
        // form used by rooms_ and the code column.
        l.room = l.building + QLatin1Char('#') + number;
        for (const Column& c : layout_) {
            if (c.kind != Column::Kind::Number)
                continue;
            const std::optional<QString> text = numberText(staged.text(c.field));
            if (!text)
                return memo(head + c.caption + QStringLiteral("填写不正确！"));
            l.numbers.insert(c.field, *text);
        }
        l.internalCode = staged.text(QStringLiteral("nbbm")).trimmed();
        l.name = staged.text(QStringLiteral("name")).trimmed();
        l.idNumber = staged.text(QStringLiteral("expand2")).trimmed();
        l.phone = staged.text(QStringLiteral("expand4")).trimmed();
        if (l.name.isEmpty())
            return roomOnly(l);
        l.cycle = staged.text(QStringLiteral("jzlx")).trimmed();
        // An empty cycle falls back to the monthly one before validation.
        if (l.cycle.isEmpty())
            l.cycle = billing::monthlyCycle();
        if (!billing::CycleMonths(l.cycle))
            return memo(head + QStringLiteral("收费类型填写不正确！"));
        bool whole = false;
        // An empty or non-integer cell leaves whole false and is refused, as is a negative day.
        const int payday = staged.text(QStringLiteral("jfdate")).trimmed().toInt(&whole);
        if (!whole || payday < 0)
            return memo(head + QStringLiteral("结算时间填写不正确！"));
        // Days above 28 are stored as 0: 15 stays 15, while 29, 30 or 31 become 0.
        l.payday = payday > 28 ? 0 : payday;
        // A tenancy cannot be billed without its dates.
        const std::pair<const char*, QDate*> dates[] = {
            {"zjyxq", &l.paidUpTo}, {"startdate", &l.start}, {"enddate", &l.end}};
        for (const auto& [field, date] : dates) {
            *date = sheet_values::dateOf(staged.text(QLatin1String(field)));
            if (!date->isValid())
                return memo(head + captionOf(field) + QStringLiteral("填写不正确！"));
        }
        withTenant(l);
    }

    // Writes the highest baseinfo id used so far as a new maxvalue row.
    void recordBaseinfo(qint64 last) {
        db_.exec(QStringLiteral("insert into maxvalue(tablename, id) values('baseinfo',?)"),
                 {last});
    }

private:
    // Empty when the field is not in layout_, which leaves the memo with only the head and the
    // error words.
    QString captionOf(const char* field) const {
        for (const Column& c : layout_)
            if (c.field == QLatin1String(field))
                return c.caption;
        return {};
    }

    void memo(const QString& text) { saved_.memo << text; }

    // Ids are taken by pre-increment from nextId: with nextId 100, a new building gets 101 and the
    // room 102, and 102 is recorded. When nothing is created, the unchanged 100 is recorded. An
    // existing room is only noted, yet a missing building is still created for it.
    void roomOnly(const Line& l) {
        qint64 next = nextId(db_, QStringLiteral("baseinfo"));
        if (!buildings_.contains(l.building))
            createBuilding(++next, l.building);
        if (rooms_.contains(l.room))
            memo(l.room + QStringLiteral("房号已经存在，不进行处理！"));
        else
            createRoom(++next, l, false);
        buildings_.insert(l.building);
        rooms_.insert(l.room);
        recordBaseinfo(next);
    }

    void withTenant(const Line& l) {
        qint64 next = nextId(db_, QStringLiteral("baseinfo"));
        // A room already known is not created again. The tenant is attached only when no active
        // tenancy holds that room code and the room row can be found; either failing ends the line
        // after the memo.
        if (rooms_.contains(l.room)) {
            memo(l.room + QStringLiteral("房号已经存在，不进行处理！"));
            if (db_.exists(QStringLiteral("select id from client_into where istrue=1 and "
                                          "coalesce(fw_code,'')=?"),
                           {l.room}))
                return;
            const QVariant room = db_.scalar(
                QStringLiteral("select id from baseinfo where flag=4 and code=?"), {l.room});
            if (room.isNull())
                return;
            const qint64 roomId = room.toLongLong();
            qint64 client = existingClient(l);
            if (client == 0) {
                client = createClient(++next, l, roomId);
                // The maxvalue row is written here only when a client was created, since no other
                // baseinfo id was taken in this branch.
                recordBaseinfo(next);
            }
            createTenancy(l, roomId, client);
            // Marks the room as let, the flag batch_reading::list requires before it lists a room
            // for meter reading.
            db_.exec(QStringLiteral("update baseinfo set expand10=1 where flag=4 and code=?"),
                     {l.room});
            return;
        }
        if (!buildings_.contains(l.building))
            createBuilding(++next, l.building);
        // The new room's id is taken after any new building's, so a new client gets the id after
        // the room.
        const qint64 roomId = ++next;
        createRoom(roomId, l, true);
        qint64 client = 0;
        // A known client is reused and the duplicate is noted; when the database gives no matching
        // row, the line still gets a new client below.
        if (clients_.contains(clientKey(l.name, l.idNumber))) {
            client = existingClient(l);
            memo(l.name + QStringLiteral("该客户资料已经存在，不进行处理！"));
        }
        if (client == 0)
            client = createClient(++next, l, roomId);
        createTenancy(l, roomId, client);
        buildings_.insert(l.building);
        rooms_.insert(l.room);
        recordBaseinfo(next);
    }

    // The active client of the line's name and identity-card number (any
    // number when the line gives none); 0 when the lists do not know the pair
    // or the database has no such client.
    qint64 existingClient(const Line& l) {
        if (!clients_.contains(clientKey(l.name, l.idNumber)))
            return 0;
        QString sql =
            QStringLiteral("select id from baseinfo where flag=2 and istrue=1 and name=?");
        QVariantList values{l.name};
        if (!l.idNumber.isEmpty()) {
            sql += QStringLiteral(" and coalesce(expand2,'')=?");
            values << l.idNumber;
        }
        // When several active clients match, ordering by id with limit1 picks the lowest id.
        const QVariant id =
            db_.scalar(sql + QStringLiteral(" order by id") + db_.dialect().limit1(), values);
        return id.isNull() ? 0 : id.toLongLong();
    }

    // flag 16 marks a building row; its name goes to expand4, which the constructor reads back
    // into buildings_, and to expand30.
    void createBuilding(qint64 id, const QString& name) {
        db_.insert(QStringLiteral("baseinfo"), {{"id", id},
                                                {"expand4", name},
                                                {"flag", 16},
                                                {"expand18", QStringLiteral("房屋出租")},
                                                {"tp1", QStringLiteral("住宅")},
                                                {"expand30", name}});
        ++saved_.buildings;
    }

    // flag 4 marks a room row, and code holds the building#number key. The rent is copied into
    // expand5 and myzj, and the deposit into expand4 and yj1. let sets expand10 and, when true,
    // stores the paid-up date in zjyxq and zjyxq_sd.
    void createRoom(qint64 id, const Line& l, bool let) {
        QVariantMap v{{"id", id},
                      {"expand7", l.building},
                      {"expand30", l.building},
                      {"code", l.room},
                      {"expand8", 2},
                      {"fwlx", QStringLiteral("套房")},
                      {"yskye", l.number("yskye")},
                      {"expand5", l.number("expand5")},
                      {"myzj", l.number("expand5")},
                      {"expand1", l.number("mj")},
                      {"expand4", l.number("sbyj")},
                      {"yj1", l.number("sbyj")},
                      {"flag", 4},
                      {"expand10", let},
                      {"expand18", QStringLiteral("房屋出租")},
                      {"dxze", l.internalCode},
                      {"tp1", QStringLiteral("住宅")}};
        for (const char* fee : {"expand13", "expand14", "field1", "field2", "field3", "field4",
                                "field5", "field6", "z1", "z2", "z3", "z4"})
            v.insert(QLatin1String(fee), l.number(fee));
        // bl3 and bl4 are read by batch_reading::list as the third and fourth meter multipliers,
        // so new rooms start with multiplier 1.
        for (const char* one : {"bl1", "bl2", "bl3", "bl4"})
            v.insert(QLatin1String(one), 1);
        for (const char* zero : {"bszj", "z11", "z21", "z31", "z41", "zd1", "zd2", "zd3", "zd4",
                                 "rssh", "lssh", "dbsh", "mqsh"})
            v.insert(QLatin1String(zero), 0);
        if (let) {
            v.insert(QStringLiteral("zjyxq"), l.paidUpTo);
            v.insert(QStringLiteral("zjyxq_sd"), l.paidUpTo);
        }
        db_.insert(QStringLiteral("baseinfo"), v);
        ++saved_.rooms;
    }

    qint64 createClient(qint64 id, const Line& l, qint64 roomId) {
        QVariantMap v{{"id", id},           {"code", QString::number(id)},
                      {"name", l.name},     {"expand2", l.idNumber},
                      {"expand4", l.phone}, {"expand15", clock_.today()},
                      {"expand8", roomId},  {"flag", 2},
                      {"istrue", true},     {"expand30", l.building}};
        // An identity-card number of 15 or more characters is passed to clients::applyIdNumber,
        // which may add fields to v; when it succeeds without setting expand5, expand5 is stored
        // empty.
        if (l.idNumber.size() >= 15 && clients::applyIdNumber(l.idNumber, regions_, v) &&
            !v.contains(QStringLiteral("expand5")))
            v.insert(QStringLiteral("expand5"), QString());
        db_.insert(QStringLiteral("baseinfo"), v);
        // Added to clients_ so that a later line with the same name and number reuses this client.
        clients_.insert(clientKey(l.name, l.idNumber));
        ++saved_.clients;
        return id;
    }

    void createTenancy(const Line& l, qint64 roomId, qint64 clientId) {
        // The allocated number itself is never a tenancy's id.
        const qint64 id = nextId(db_, QStringLiteral("client_into")) + 1;
        db_.exec(QStringLiteral("insert into maxvalue(tablename, id) values('client_into',?)"),
                 {id});
        // The balance stored in yskye is due minus received, worked in Money, so ysje 1500 and hj
        // 1000 give 500.
        const Money due = Money::fromYuan(l.number("ysje").toDouble());
        const Money received = Money::fromYuan(l.number("hj").toDouble());
        // A missing document number stores an empty dj_h.
        const DocNumber doc = nextDocNumber(db_, DocKind::Checkin);
        // The deposit is the first of the four, as on the room: a check-out
        // refunds the parts, so the total alone would be lost there.
        db_.insert(QStringLiteral("client_into"), {{"id", id},
                                                   {"hth", QString::number(id)},
                                                   {"fw_id", roomId},
                                                   {"fw_code", l.room},
                                                   {"glc", l.building},
                                                   {"kh_id", clientId},
                                                   {"zkhname", l.name},
                                                   {"lxdh", l.phone},
                                                   {"sfzh", l.idNumber},
                                                   {"fwzj", l.number("expand5")},
                                                   {"jzlx", l.cycle},
                                                   {"jzlx_old", l.cycle},
                                                   {"jfdate", l.payday},
                                                   {"startdate", l.start},
                                                   {"enddate", l.end},
                                                   {"kdrq", l.start},
                                                   {"sbyj", l.number("sbyj")},
                                                   {"yj1", l.number("sbyj")},
                                                   {"istrue", true},
                                                   {"fwcode", l.internalCode},
                                                   {"jznum", 1},
                                                   {"yjfy", l.number("yjfy")},
                                                   {"ysje", l.number("ysje")},
                                                   {"hj", l.number("hj")},
                                                   {"yskye", (due - received).yuan()},
                                                   {"zjyxq", l.paidUpTo},
                                                   {"zjyxq_zx", l.paidUpTo},
                                                   {"dj_h", doc.number.value_or(QString())}});
        ++saved_.tenancies;
    }

    // Built from a default-constructed FieldNames, so the fee and meter captions used in memos are
    // those defaults.
    const std::vector<Column> layout_ = columns(FieldNames{});
    Database& db_;
    const Clock& clock_;
    const util::RegionTable& regions_;
    Saved& saved_;
    QSet<QString> buildings_;
    QSet<QString> rooms_;
    QSet<QString> clients_; // name and identity-card number
};

} // namespace

// An empty staged range returns success without touching the database.
Saved save(Database& db, const Clock& clock, const util::RegionTable& regions, const Staged& staged,
           const Progress& progress) {
    Saved saved{Outcome::success(kProcessed), {}};
    if (staged.isEmpty())
        return saved;
    try {
        Transaction tx(db);
        const Query q = stagedQuery(staged);
        const std::vector<Row> lines = db.select(q.sql, q.values);
        // Run is built inside the transaction, after the staged rows were read, so its sets load
        // within the same transaction.
        Run run(db, clock, regions, saved);
        const int total = static_cast<int>(lines.size());
        for (int n = 1; n <= total; ++n) {
            run.line(n, lines[static_cast<size_t>(n - 1)]);
            if (progress)
                progress(n, total);
        }
        tx.commit();
    } catch (const DbError& e) {
        // On a database error, only the outcome and the memo gathered so far are returned; the
        // counters in saved are dropped.
        return {dbWriteFailure(e), saved.memo};
    }
    return saved;
}

} // namespace base_import
