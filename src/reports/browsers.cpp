/*
 * Builds, for each browsing list, the SQL with its bound values, the columns with their captions
 * and footers, and the labels the window shows, then turns all of it into CSV text. query() starts
 * from the period filter, which is month keys for Readings and Collections and a day range for
 * check-ins, check-outs and the log, then appends the search filters. Each helper that adds a
 * placeholder appends its value right after, so the values keep the order of the '?' marks.
 * columns() picks one builder per kind, and csv() combines check(), query() and columns() the same
 * way the window does.
 */
#include "browsers.h"

#include "database.h"
#include "db_error.h"
#include "dialect_row_order.h"
#include "journal_csv.h"
#include "like_pattern.h"
#include "row.h"
#include "settings.h"

namespace browsers {

namespace {

using K = journal::ColumnKind;

// Fixed-width year then month: a day in the third month of year Y gives Y followed by "03".
// Because the width is fixed, comparing the text orders months the same way as the dates do.
QString month(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMM"));
}

// Only these two kinds filter on the month key, so check() compares months for them instead of
// days.
bool byMonth(Kind kind) {
    return kind == Kind::Readings || kind == Kind::Collections;
}

// "内部编码：" and "房号：" of the bill and check-in lists.
void addCodeAndRoom(Query& q, const Request& r, const QString& prefix = {}) {
    // The prefix qualifies both columns when the query joins tables; Readings passes "a.". The two
    // patterns are appended in the same order as the two conditions, code first and then room, so
    // each placeholder meets its own value.
    q.sql += QStringLiteral(" and ") + like::contains(prefix + QStringLiteral("fwcode")) +
             QStringLiteral(" and ") + like::contains(prefix + QStringLiteral("fw_code"));
    q.values << like::pattern(r.code) << like::pattern(r.room);
}

// A day range on the stored date text, so the column's index serves it; a
// time of day on the last day is still inside.
Query daysOf(const QString& select, const QString& column, const Request& r) {
    // The column name fills %1 twice. The values are `from` and the day after `to`, so from and to
    // on the same day bind that day and the next one.
    return {select + QStringLiteral(" where %1>=? and %1<?").arg(column),
            {r.from, r.to.addDays(1)}};
}

// The meter's name from fields.ini followed by a fixed suffix, e.g. the name of meter 0 followed
// by "费用".
QString meterCaption(const FieldNames& n, int i, const char* what) {
    return n.meterName(i) + QString::fromUtf8(what);
}

// A column with a Sum footer: two decimals for money and none for other kinds, such as the meter
// usages passed as K::Text.
Column sum(const char* field, const QString& caption, K kind = K::Money) {
    return {QLatin1String(field), caption, kind, Footer::Sum, kind == K::Money ? 2 : 0};
}

// A plain column with no footer; the caption is UTF-8 text.
Column text(const char* field, const char* caption, K kind = K::Text) {
    return {QLatin1String(field), QString::fromUtf8(caption), kind};
}

// The column whose footer counts the rows, labelled by countLabel().
Column count(const char* field, const char* caption) {
    return {QLatin1String(field), QString::fromUtf8(caption), K::Text, Footer::Count};
}

// dsf/rzds, swf/rzqt and field1..field6, named by fields.ini.
void addFees(std::vector<Column>& c, const FieldNames& n, const char* first, const char* second) {
    // Caption order: `first` takes feeName(0), `second` takes feeName(1), and field1..field6 take
    // feeName(2)..feeName(7). The field columns keep Column's default of two decimals.
    c.push_back(sum(first, n.feeName(0)));
    c.push_back(sum(second, n.feeName(1)));
    for (int i = 1; i <= 6; ++i)
        c.push_back({QStringLiteral("field%1").arg(i), n.feeName(i + 1), K::Money, Footer::Sum});
}

void addMeterFees(std::vector<Column>& c, const FieldNames& n) {
    // The same meter order as the index meterCaption() uses, and as the rows of the meters table
    // in readings().
    const char* fees[] = {"rsfy", "lsfy", "ydfy", "mqfy"};
    for (int i = 0; i < 4; ++i)
        c.push_back(sum(fees[i], meterCaption(n, i, "费用")));
}

// The bill list: the month column carries the count footer, each meter adds four columns, and the
// paid flag ends the list as a tick box.
std::vector<Column> readings(const FieldNames& n) {
    std::vector<Column> c = {count("thismonth", "抄表月份"),
                             text("glc", "楼栋号"),
                             text("fw_code", "房号"),
                             text("fwcode", "内部编码"),
                             text("upthismonth", "上次抄表月份"),
                             text("khname", "客户名称"),
                             text("lx", "收费类型"),
                             sum("fwzj", QStringLiteral("房屋租金")),
                             text("jfdate", "结算时间")};
    // One row per meter index: previous reading, reading, usage, fee.
    const char* meters[4][4] = {{"uprs", "rs", "rsyl", "rsfy"},
                                {"upls", "ls", "lsyl", "lsfy"},
                                {"upydl", "df", "ydl", "ydfy"},
                                {"upmqyl", "mq", "mqyl", "mqfy"}};
    for (int i = 0; i < 4; ++i) {
        // The caption is set afterwards because it is built from the configured meter name, which
        // text() cannot take.
        c.push_back(text(meters[i][0], ""));
        c.back().caption = meterCaption(n, i, "前刻度");
        c.push_back(text(meters[i][1], ""));
        c.back().caption = meterCaption(n, i, "刻度");
        // Usage is summed as K::Text, so sum() gives it zero decimals.
        c.push_back(sum(meters[i][2], meterCaption(n, i, "用量"), K::Text));
        c.push_back(sum(meters[i][3], meterCaption(n, i, "费用")));
    }
    c.push_back(text("oprman_cb", "抄表人"));
    c.push_back(text("isover", "是否缴费"));
    // Marks the column just pushed, isover; greenField() names the same field.
    c.back().tick = true;
    return c;
}

// Only the collected bills. There is no count column, so this list has no count footer; meter
// fees, the dsf/swf fee group and the late fee follow the fixed columns.
std::vector<Column> collections(const FieldNames& n) {
    std::vector<Column> c = {text("glc", "楼栋号"),
                             text("fw_code", "房号"),
                             text("fwcode", "内部编码"),
                             text("thismonth", "抄表月份"),
                             sum("ssje", QStringLiteral("财务实收金额")),
                             sum("yskye", QStringLiteral("本次结余")),
                             text("cldate", "财务收费日期", K::Date),
                             text("upthismonth", "上次抄表月份"),
                             text("lxr", "客户名称"),
                             sum("fwzj", QStringLiteral("房租")),
                             sum("bszj", QStringLiteral("合同租金")),
                             sum("up_yskye", QStringLiteral("上次结余"))};
    addMeterFees(c, n);
    addFees(c, n, "dsf", "swf");
    c.push_back(sum("znj", QStringLiteral("滞纳金")));
    return c;
}

// Check-ins show each meter's starting reading and the rzds/rzqt fee group instead of dsf/swf.
std::vector<Column> checkins(const FieldNames& n) {
    std::vector<Column> c = {count("glc", "楼栋号"),
                             text("fw_code", "房号"),
                             text("fwcode", "内部编码"),
                             text("zkhname", "客户名称"),
                             text("jzlx", "收费类型"),
                             sum("ysje", QStringLiteral("应收金额")),
                             sum("hj", QStringLiteral("财务实收金额")),
                             sum("yskye", QStringLiteral("本次结余")),
                             sum("sbyj", QStringLiteral("押金")),
                             sum("yjfy", QStringLiteral("入住租金")),
                             text("kdrq", "财务收费日期", K::Date),
                             sum("fwzj", QStringLiteral("每月租金")),
                             text("zjyxq", "租金有效期", K::Date),
                             text("startdate", "合同开始日期", K::Date),
                             text("enddate", "合同结束日期", K::Date),
                             text("jfdate", "结算时间")};
    const char* readings[] = {"rs", "ls", "df", "mq"};
    for (int i = 0; i < 4; ++i) {
        c.push_back(text(readings[i], ""));
        c.back().caption = meterCaption(n, i, "初始刻度");
    }
    addFees(c, n, "rzds", "rzqt");
    c.push_back(text("memo", "详细说明"));
    return c;
}

// Check-outs take the same meter-fee and dsf/swf fee columns as collections.
std::vector<Column> checkouts(const FieldNames& n) {
    std::vector<Column> c = {count("glc", "楼栋号"),
                             text("fw_code", "房号"),
                             text("lxr", "联系人"),
                             text("jzlx", "收费类型"),
                             sum("tfje", QStringLiteral("退还金额")),
                             sum("fwzj", QStringLiteral("每月租金")),
                             text("tfdate", "退房日期", K::Date),
                             sum("yj", QStringLiteral("应退押金")),
                             sum("thfz", QStringLiteral("应收租金")),
                             sum("yskye", QStringLiteral("上次结余"))};
    addMeterFees(c, n);
    addFees(c, n, "dsf", "swf");
    return c;
}

// Rooms with their twenty equipment counts. `n.equipment` is read at indexes 0..19, so it must
// hold at least twenty names. The four columns appended last are hidden: they stay in the grid but
// csv() drops them.
std::vector<Column> equipment(const FieldNames& n) {
    std::vector<Column> c = {count("expand7", "楼栋号"), text("code", "房号"),
                             sum("expand5", QStringLiteral("房屋租金")),
                             text("expand10", "已入住")};
    c.back().tick = true;
    for (int i = 1; i <= 20; ++i) {
        const QString& name = n.equipment[i - 1];
        // An empty configured name falls back to "设备" plus the number 1..20. The field
        // sbsl1..sbsl20 is set afterwards because sum() takes a C string.
        c.push_back(sum("", name.isEmpty() ? QStringLiteral("设备%1").arg(i) : name, K::Text));
        c.back().field = QStringLiteral("sbsl%1").arg(i);
        c.back().decimals = 0;
    }
    // Extra fields the grid needs but does not show.
    for (const auto& [field, caption] :
         {std::pair{"dxze", "内部编码"}, std::pair{"yskye", "预收款余额"},
          std::pair{"zjyxq", "租金有效期"}, std::pair{"expand18", "出租类型"}}) {
        c.push_back(text(field, caption));
        c.back().hidden = true;
    }
    return c;
}

// `id` is not a stored column: query() computes it as the log line's position.
std::vector<Column> operationLog() {
    return {count("id", "序号"),         text("gn", "使用功能"), text("fw_code", "操作房号"),
            text("zkhname", "客户名称"), text("dz", "操作方式"), text("czr", "操作人"),
            text("czdate", "操作时间")};
}

} // namespace

// Month kinds compare month keys, so a `from` later than `to` inside the same month passes (the
// 20th to the 5th gives equal keys). Check-ins compare whole dates. Every other kind always
// succeeds.
Outcome check(Kind kind, const Request& r) {
    if (byMonth(kind) && month(r.from) > month(r.to))
        return Outcome::failure(QStringLiteral("开始月份不能大于结束月份!"));
    if (kind == Kind::Checkins && r.from > r.to)
        return Outcome::failure(QStringLiteral("开始日期不能大于结束日期"));
    return Outcome::success();
}

// Throws nothing itself; the caller runs the SQL. Every branch returns a complete statement, and
// OperationLog is built after the switch.
Query query(const Database& db, Kind kind, const Request& r) {
    Query q;
    switch (kind) {
    case Kind::Readings:
        // The left join keeps bills with no matching customer, whose khname is then null. jzlx is
        // also selected as lx, the field the column list reads.
        q = {QStringLiteral("select a.*,a.jzlx as lx,k.name as khname from cb a left join "
                            "baseinfo k on k.flag=2 and k.id=a.kh_id where a.thismonth>=? and "
                            "a.thismonth<=?"),
             {month(r.from), month(r.to)}};
        addCodeAndRoom(q, r, QStringLiteral("a."));
        q.sql += QStringLiteral(" order by a.bm_id,a.id");
        return q;
    case Kind::Collections:
        // Only bills with isover=1, i.e. collected ones.
        q = {QStringLiteral("select * from cb where isover=1 and thismonth>=? and thismonth<=?"),
             {month(r.from), month(r.to)}};
        addCodeAndRoom(q, r);
        q.sql += QStringLiteral(" order by bm_id,id");
        return q;
    case Kind::Checkins:
        q = daysOf(QStringLiteral("select * from client_into"), QStringLiteral("kdrq"), r);
        addCodeAndRoom(q, r);
        // Newest check-in first, with id breaking ties within a day.
        q.sql += QStringLiteral(" order by kdrq desc,id desc");
        return q;
    case Kind::Checkouts:
        // Check-outs take only the period; the search boxes are ignored.
        q = daysOf(QStringLiteral("select * from tf"), QStringLiteral("tfdate"), r);
        q.sql += QStringLiteral(" order by id");
        return q;
    case Kind::Equipment:
        // The equipment list ignores the period and every search box.
        return {QStringLiteral("select * from baseinfo where flag=4 order by id"), {}};
    case Kind::OperationLog:
        break;
    }
    // The log has no key column; its lines are numbered in the order written.
    const QString line = insertionOrder(db.dialect());
    // The same expression is both the id column and the sort key, so the numbers run from the
    // newest line down.
    q = daysOf(QStringLiteral("select %1 as id,* from log1").arg(line), QStringLiteral("czdate"),
               r);
    // These conditions follow daysOf's where clause, hence the leading " and". The bound values
    // end up as from, the day after to, room, client.
    q.sql += QStringLiteral(" and ") + like::contains(QStringLiteral("fw_code")) +
             QStringLiteral(" and ") + like::contains(QStringLiteral("zkhname")) +
             QStringLiteral(" order by %1 desc").arg(line);
    q.values << like::pattern(r.room) << like::pattern(r.client);
    return q;
}

// OperationLog leaves the switch and takes the log columns.
std::vector<Column> columns(Kind kind, const FieldNames& names) {
    switch (kind) {
    case Kind::Readings:
        return readings(names);
    case Kind::Collections:
        return collections(names);
    case Kind::Checkins:
        return checkins(names);
    case Kind::Checkouts:
        return checkouts(names);
    case Kind::Equipment:
        return equipment(names);
    case Kind::OperationLog:
        break;
    }
    return operationLog();
}

// Collections, Equipment and OperationLog fall to the generic label.
QString countLabel(Kind kind) {
    switch (kind) {
    case Kind::Readings:
        return QStringLiteral("抄表数：");
    case Kind::Checkins:
        return QStringLiteral("入住数：");
    case Kind::Checkouts:
        return QStringLiteral("退房数：");
    default:
        return QStringLiteral("记录数：");
    }
}

QString title(Kind kind) {
    switch (kind) {
    case Kind::Readings:
        return QStringLiteral("抄表浏览");
    case Kind::Checkins:
        return QStringLiteral("客户入住浏览");
    case Kind::Collections:
        return QStringLiteral("收费浏览");
    case Kind::Checkouts:
        return QStringLiteral("退房浏览");
    case Kind::Equipment:
        return QStringLiteral("房屋设备查看");
    case Kind::OperationLog:
        break;
    }
    return QStringLiteral("查看操作日志");
}

// Names the tick column whose true value colours a row: isover for bills, expand10 for rooms; any
// other kind has none.
QString greenField(Kind kind) {
    if (kind == Kind::Readings)
        return QStringLiteral("isover");
    if (kind == Kind::Equipment)
        return QStringLiteral("expand10");
    return {};
}

// A refused period returns the failure with empty text before the database is touched.
Csv csv(Database& db, const FieldNames& names, Kind kind, const Request& request) {
    if (Outcome o = check(kind, request); !o)
        return {o, {}};
    std::vector<Column> shown = columns(kind, names);
    // Hidden columns are dropped so the CSV has the columns the grid shows.
    std::erase_if(shown, [](const Column& c) { return c.hidden; });
    QStringList line;
    for (const Column& c : shown)
        line << journal::csvField(c.caption);
    // The header line is built before the query runs. If the query fails, this text is discarded
    // too.
    QString text = line.join(QLatin1Char(',')) + QLatin1Char('\n');
    try {
        const Query q = query(db, kind, request);
        for (const Row& row : db.select(q.sql, q.values)) {
            line.clear();
            for (const Column& c : shown)
                line << journal::csvField(journal::cellText(row.value(c.field), c.kind));
            text += line.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
    } catch (const DbError& e) {
        // On a database error, any lines already built are discarded and only the message is
        // returned.
        return {Outcome::failure(e.message()), {}};
    }
    return {Outcome::success(), text};
}

} // namespace browsers
