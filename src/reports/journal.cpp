/*
 * Fills the dzday work table with the financial journal and serves queries, column headings and
 * audit actions over it. build clears dzday and, in one transaction, runs one insert-select per
 * Step: check-ins, other expenses and income, reservation deposits, check-outs, bills and
 * supplementary fees. insertOf turns each Step's source table, date column, condition, room filter
 * and column assignments into that insert. The View decides which date column places check-ins and
 * bills in the period. readBack and ofBuilding read dzday with extra lookups, and sourceOf maps a
 * line's kind and document number back to the source row that auditLine and cancelAuditLine act
 * on.
 */
#include "journal.h"

#include "audit.h"
#include "database.h"
#include "deposit_names.h"
#include "like_pattern.h"
#include "settings.h"
#include "stored_dates.h"

#include <utility>

namespace journal {

namespace {

// A dzday column and the expression over the source that fills it; a summed
// amount adds up the rows of its group.
struct Assignment {
    // When summed is set, amount() wraps the source: rounded to cents, and summed when the step
    // groups.
    QString target;
    QString source;
    bool summed = false;
};
using Assignments = std::vector<Assignment>;

// One insert step: the lines of one kind from one source table.
struct Step {
    QString kind;
    QString table;
    QString condition;  // on the source rows, no values
    QString date;       // the column that places a row in the period
    QString roomColumn; // matched against the room box; empty: not filtered
    Assignments values; // dzday column <- expression over the source
    // The group-by list also decides whether the step groups at all; a list that contains id keeps
    // one line per source row, see insertOf.
    QString groupBy;    // "%K" stands for the day key of the date column
};

// Text concatenation is the standard operator, which the engine speaks.
QString concat(const QStringList& parts) {
    // Example: the parts a, '至' and b give (a||'至'||b).
    return QLatin1Char('(') + parts.join(QStringLiteral("||")) + QLatin1Char(')');
}

// Sums of REAL amounts carry binary noise (199.99999999997); the journal
// shows and totals cents.
QString amount(const Assignment& a, bool grouped) {
    // Ungrouped steps still round every row.
    return (grouped ? QStringLiteral("round(sum(%1),2)") : QStringLiteral("round(%1,2)"))
        .arg(a.source);
}

void addSums(Assignments& a, std::initializer_list<std::pair<const char*, const char*>> pairs) {
    for (const auto& [target, source] : pairs)
        a.push_back({QLatin1String(target), QLatin1String(source), true});
}

void addFees(Assignments& a) {
    for (int i = 1; i <= 6; ++i)
        a.push_back({QStringLiteral("field%1").arg(i), QStringLiteral("field%1").arg(i), true});
}

// Every step's group-by starts with these, because insertOf selects dj_h, is_scxz, scxz_rq and
// dj_dir from every source, and a grouped step must group on each plain column it selects.
const char* const kCopied = "is_scxz,scxz_rq,dj_dir,dj_h,";

Step checkins(View view) {
    // Check-ins are placed by startdate in the Due view and by kdrq otherwise; id is in the
    // group-by, so each tenancy is its own line.
    Step s{QStringLiteral("入住"),
           QStringLiteral("client_into"),
           {},
           view == View::Due ? QStringLiteral("startdate") : QStringLiteral("kdrq"),
           QStringLiteral("fw_code"),
           {},
           QLatin1String(kCopied) +
               QStringLiteral("startdate,kdr,id,sflx_type,enddate,zjyxq_zx,jzlx_old,js_man,"
                              "js_date,memo,zkhname,glc,fw_code,%K")};
    // fw_id takes sflx_type, which selectLines looks up among flag-305 records as sffs. memo1
    // reads start至paid-up租金、memo, with nulls turned into empty text so one missing part does not
    // blank the whole memo.
    s.values = {{"fw_id", "sflx_type"},
                {"fw_code", "fw_code"},
                {"memo1", concat({"coalesce(startdate,'')", "'至'", "coalesce(zjyxq_zx,'')",
                                  "'租金、'", "coalesce(memo,'')"})},
                {"glc", "glc"},
                {"khname", "zkhname"},
                {"zjyxq", "zjyxq_zx"},
                {"enddate", "enddate"},
                {"jzlx", "jzlx_old"},
                {"sfr", "kdr"}};
    // sbyj fills both cqgf and yj, and hj fills both ssje and srxm.
    addSums(s.values, {{"cqgf", "sbyj"},
                       {"yj", "sbyj"},
                       {"zj", "yjfy"},
                       {"dsf", "rzds"},
                       {"qtf", "rzqt"},
                       {"ssje", "hj"},
                       {"ysje", "ysje"},
                       {"czf", "czje"},
                       {"gz", "yskye"},
                       {"fwzj_new", "fwzj"},
                       {"srxm", "hj"},
                       {"yj1", "yj1"},
                       {"yj2", "yj2"},
                       {"yj3", "yj3"},
                       {"yj4", "yj4"}});
    addFees(s.values);
    return s;
}

Step otherExpenses() {
    // Kind-23 records in baseinfo, placed by expand9 and never filtered by the room box. They are
    // grouped: records that share a group id (expand24), date, memo, name and the copied columns
    // become one line with summed amounts.
    Step s{QStringLiteral("其他支出"),
           QStringLiteral("baseinfo"),
           QStringLiteral("flag=23"),
           QStringLiteral("expand9"),
           {},
           {{"fw_code", "name"}, {"memo1", "expand20"}, {"sfr", "zdb"}},
           QLatin1String(kCopied) +
               QStringLiteral("zdb,expand24,js_man,js_date,expand20,name,expand2,expand9")};
    addSums(s.values, {{"wh", "expand12"}, {"zcxm", "expand12"}});
    // Expenses enter ssje and ysje negated, so collected totals net them against income, while wh
    // and zcxm show them positive.
    addSums(s.values, {{"ssje", "-expand12"}, {"ysje", "-expand12"}});
    return s;
}

Step otherIncome() {
    // Kind-8 records, grouped like other expenses; here the room box filters on code.
    Step s{
        QStringLiteral("其他收入"),
        QStringLiteral("baseinfo"),
        QStringLiteral("flag=8"),
        QStringLiteral("expand9"),
        QStringLiteral("code"),
        {{"fw_code", "code"},
         {"memo1", "expand20"},
         {"khname", "expand3"},
         {"glc", "expand30"},
         {"sfr", "zdb"}},
        QLatin1String(kCopied) +
            QStringLiteral("zdb,expand24,js_man,js_date,expand20,expand3,code,expand30,expand9")};
    addSums(
        s.values,
        {{"pcf", "expand12"}, {"ssje", "expand12"}, {"ysje", "expand12"}, {"srxm", "expand12"}});
    return s;
}

// Deposits taken (0 counts as taken) are income; deposits paid back expense.
Step reservationDeposits(bool paidBack) {
    // Example: a deposit of 500 enters srxm as 500. One paid back is stored as -500 and enters
    // zcxm as 500, while dj, ssje and ysje keep the sign.
    Step s{QStringLiteral("定金"),
           QStringLiteral("baseinfo"),
           paidBack ? QStringLiteral("flag=29 and expand12<0")
                    : QStringLiteral("flag=29 and expand12>=0"),
           QStringLiteral("expand9"),
           QStringLiteral("code"),
           {{"fw_code", "code"}, {"memo1", "expand20"}, {"glc", "expand30"}, {"khname", "name"}},
           QLatin1String(kCopied) +
               QStringLiteral("zdb,expand24,js_man,js_date,expand20,code,name,expand30,%K")};
    s.values.push_back({QStringLiteral("sfr"), QStringLiteral("zdb")});
    addSums(s.values, {{"dj", "expand12"}, {"ssje", "expand12"}, {"ysje", "expand12"}});
    if (paidBack)
        addSums(s.values, {{"zcxm", "-expand12"}});
    else
        addSums(s.values, {{"srxm", "expand12"}});
    return s;
}

// A check-out hands back the deposit less what is kept: the deposit is the
// expense part, the rest (kept deposit) income. Rent refunded (thfz < 0) is
// paid out on top of the deposit.
Step checkouts(bool rentRefunded) {
    Step s{QStringLiteral("退房"),
           QStringLiteral("tf"),
           // A row without thfz counts as rent due: it must not drop out of both steps.
           rentRefunded ? QStringLiteral("coalesce(thfz,0)<0")
                        : QStringLiteral("coalesce(thfz,0)>=0"),
           QStringLiteral("tfdate"),
           QStringLiteral("fw_code"),
           {{"fw_id", "sflx_type"},
            {"fw_code", "fw_code"},
            {"memo1", "memo"},
            {"khname", "lxr"},
            {"glc", "glc"},
            {"yj", "0"},
            {"sfr", "sfr"}},
           QLatin1String(kCopied) +
               QStringLiteral("sfr,id,sflx_type,memo,js_man,js_date,lxr,glc,fw_code,%K")};
    // The deposit columns are signed from the tenant's side: cqgf and yj1 to yj4 are negated, and
    // the refund tfje is negated into ssje and ysje.
    addSums(s.values, {{"cqgf", "-yj"},
                       {"wyj", "wyj"},
                       {"ssje", "-tfje"},
                       {"ysje", "-tfje"},
                       {"lsf", "lsfy"},
                       {"rsf", "rsfy"},
                       {"df", "ydfy"},
                       {"mqf", "mqfy"},
                       {"zj", "thfz"},
                       {"dsf", "dsf"},
                       {"qtf", "swf"},
                       {"wsfy", "yskye"},
                       {"yj1", "-yj1"},
                       {"yj2", "-yj2"},
                       {"yj3", "-yj3"},
                       {"yj4", "-yj4"}});
    addFees(s.values);
    // Example: yj 1000, tfje 800, thfz 0 gives income 200 and expense 1000. With thfz -100, income
    // is 1000+100-800 = 300 and expense 1100. Either way income minus expense equals -tfje,
    // matching ssje.
    if (rentRefunded)
        addSums(s.values, {{"srxm", "yj-thfz-tfje"}, {"zcxm", "yj-thfz"}});
    else
        addSums(s.values, {{"srxm", "yj-tfje"}, {"zcxm", "yj"}});
    return s;
}

Step bills(const Dialect& d, View view) {
    const bool due = view == View::Due;
    // Only bills with isover true count, the boolean literal coming from the dialect. Due places
    // them by cb_update and writes cb_update as the paid-up date. The other view places them by
    // cldate, which build fills beforehand for bills that lack it.
    Step s{QStringLiteral("收租水电"),
           QStringLiteral("cb"),
           QStringLiteral("isover=") + d.boolean(true),
           due ? QStringLiteral("cb_update") : QStringLiteral("cldate"),
           QStringLiteral("fw_code"),
           {{"fw_id", "sflx_type"},
            {"fw_code", "fw_code"},
            {"memo1", concat({"coalesce(cb_update,'')", "'至'", "coalesce(zjyxq,'')", "'租金'"})},
            {"khname", "lxr"},
            {"glc", "glc"},
            {"zjyxq", due ? "cb_update" : "zjyxq"},
            {"enddate", "enddate"},
            {"jzlx", "jzlx"},
            {"sfr", "oprman_sf"}},
           QLatin1String(kCopied) +
               QStringLiteral("cb_update,cb_thisdate,oprman_sf,id,memo,sflx_type,enddate,zjyxq,"
                              "cbdatetime,jzlx,js_man,js_date,lxr,glc,fw_code,%K")};
    addSums(s.values, {{"wsfy", "up_yskye"},
                       {"ssje", "ssje"},
                       {"ysje", "ysje"},
                       {"lsf", "lsfy"},
                       {"rsf", "rsfy"},
                       {"df", "ydfy"},
                       {"mqf", "mqfy"},
                       {"zj", "fwzj"},
                       {"dsf", "dsf"},
                       {"qtf", "swf"},
                       {"znj", "znj"},
                       {"gz", "yskye"},
                       {"fwzj_new", "fwzj_new"},
                       {"srxm", "ssje"}});
    addFees(s.values);
    return s;
}

// The supplementary-fee table numbers its deposits from yj, the journal from yj1.
Step supplementaryFees(bool paidOut) {
    // Split on hj like the deposits: hj>=0 enters srxm, and a negative hj enters zcxm negated.
    // cqgf sums the four source deposits into one column.
    Step s{QStringLiteral("中途补费"),
           QStringLiteral("bfy"),
           paidOut ? QStringLiteral("hj<0") : QStringLiteral("hj>=0"),
           QStringLiteral("expand9"),
           QStringLiteral("code"),
           {{"fw_id", "sflx_type"},
            {"fw_code", "code"},
            {"memo1", "expand20"},
            {"khname", "khname"},
            {"glc", "glc"},
            {"sfr", "sfr"}},
           QLatin1String(kCopied) +
               QStringLiteral("sfr,id,sflx_type,js_man,js_date,expand20,khname,glc,code,expand9")};
    addSums(s.values, {{"ssje", "hj"},
                       {"ysje", "hj"},
                       {"lsf", "lsfy"},
                       {"rsf", "rsfy"},
                       {"df", "ydfy"},
                       {"mqf", "mqfy"},
                       {"zj", "fwzj"},
                       {"cqgf", "yj+yj1+yj2+yj3"},
                       {"dsf", "dsf"},
                       {"qtf", "swf"},
                       {"znj", "znj"},
                       {"wsfy", "up_yskye"},
                       {"gz", "yskye"},
                       {"yj1", "yj"},
                       {"yj2", "yj1"},
                       {"yj3", "yj2"},
                       {"yj4", "yj3"}});
    addFees(s.values);
    addSums(s.values, {{paidOut ? "zcxm" : "srxm", paidOut ? "-hj" : "hj"}});
    return s;
}

std::vector<Step> steps(const Dialect& d, View view) {
    // The paired steps for deposits, check-outs and supplementary fees use complementary
    // conditions, so every source row lands in exactly one of them.
    return {checkins(view),
            otherExpenses(),
            otherIncome(),
            reservationDeposits(false),
            reservationDeposits(true),
            checkouts(false),
            checkouts(true),
            bills(d, view),
            supplementaryFees(false),
            supplementaryFees(true)};
}

// The insert of one step and the values it binds, in the order they appear.
std::pair<QString, QVariantList> insertOf(const Dialect& d, const Step& s, const Request& r) {
    // thismonth gets the day key of the step's date, the same expression %K becomes in the
    // group-by, so grouped lines keep their day.
    const QString dayKey = d.dayKey(s.date);
    QStringList targets{"czy",     "dh",     "thismonth", "is_scxz",
                        "scxz_rq", "dj_dir", "js_man",    "js_date"};
    QStringList sources{"?", "dj_h", dayKey, "is_scxz", "scxz_rq", "dj_dir", "js_man", "js_date"};
    QString groupBy = s.groupBy;
    groupBy.replace(QStringLiteral("%K"), dayKey);
    // A group that takes the source's key holds one row: the rows go in as
    // they are, without the sort a grouping costs.
    const bool grouped = !groupBy.split(QLatin1Char(',')).contains(QStringLiteral("id"));
    for (const Assignment& a : s.values) {
        targets << a.target;
        sources << (a.summed ? amount(a, grouped) : a.source);
    }
    // The kind is bound first because its placeholder comes first, in the select list; the date
    // bounds and the room pattern follow in the order the where clause names them.
    QVariantList values{s.kind};
    // Dates are stored as ISO text, so a text range on the column itself is
    // the day-key range and lets the date index serve it.
    QString where = QStringLiteral("%1>=? and %1<?").arg(s.date);
    // The upper bound is the day after to, so the last day is included.
    values << storedDates::text(r.from) << storedDates::text(r.to.addDays(1));
    if (!s.condition.isEmpty())
        where += QStringLiteral(" and ") + s.condition;
    // Steps without a room column ignore the room box altogether.
    if (!s.roomColumn.isEmpty() && !r.filter.room.isEmpty()) {
        where += QStringLiteral(" and ") + like::contains(s.roomColumn);
        values << like::pattern(r.filter.room);
    }
    // Table, columns and conditions are spliced in as text; only the kind, the dates and the room
    // pattern are bound.
    QString sql =
        QStringLiteral("insert into dzday(%1) select %2 from %3 where %4")
            .arg(targets.join(QLatin1Char(',')), sources.join(QLatin1Char(',')), s.table, where);
    if (grouped)
        sql += QStringLiteral(" group by ") + groupBy;
    return {sql, values};
}

Outcome failed(const DbError& e) {
    return Outcome::failure(QStringLiteral("财务流水帐数据处理失败：") + e.message());
}

const QString kOrder = QStringLiteral(" order by thismonth,fw_code,czy,dh");

QString selectLines(const Dialect& d) {
    // Adds three lookups per line: the flag-305 code for the stored fw_id, the room type of the
    // line's room, and the start date of a current tenancy of that room. %1 appears twice and both
    // get the dialect's one-row limit, so a duplicated room code still yields one value.
    return QStringLiteral(
               "select d.*,"
               "(select code from baseinfo where flag=305 and id=d.fw_id) as sffs,"
               "(select fwlx from baseinfo where flag=4 and code=d.fw_code%1) as fwlx,"
               "(select startdate from client_into where istrue=%2 and fw_code=d.fw_code%1) "
               "as htksrq from dzday d")
        .arg(d.limit1(), d.boolean(true));
}

} // namespace

Outcome build(Database& db, const Request& request) {
    // An inverted range is refused before anything is deleted, so dzday keeps the previous
    // journal.
    if (request.from > request.to)
        return Outcome::failure(QStringLiteral("开始日期不能大于结束日期"));
    const Dialect& d = db.dialect();
    try {
        Transaction tx(db);
        // Cleared inside the transaction, so a failing step brings back the previous contents as
        // well.
        db.exec(QStringLiteral("delete from dzday"));
        // Collected bills without a collection date take their reading time,
        // for good, before the bill steps read cldate.
        db.exec(QStringLiteral("update cb set cldate=cbdatetime where cldate is null"));
        for (const Step& step : steps(d, request.view)) {
            const auto [sql, values] = insertOf(d, step, request);
            db.exec(sql, values);
        }
        // The kind box applies after all the inserts, by deleting the lines whose czy does not
        // contain it.
        if (!request.filter.kind.isEmpty())
            db.exec(QStringLiteral("delete from dzday where not ") + like::contains("czy"),
                    {like::pattern(request.filter.kind)});
        tx.commit();
        return Outcome::success();
    } catch (const DbError& e) {
        // The journal of the last query stays as it was.
        return failed(e);
    }
}

Query readBack(const Database& db, const Filter& f) {
    QStringList conditions;
    QVariantList values;
    // Conditions and bound patterns are appended together in this order, so each placeholder gets
    // its own box's pattern; an empty box adds neither.
    const std::pair<const char*, const QString*> boxes[] = {{"fw_code", &f.room},
                                                            {"khname", &f.client},
                                                            {"czy", &f.kind},
                                                            {"dh", &f.number},
                                                            {"memo1", &f.memo}};
    for (const auto& [column, text] : boxes) {
        if (text->isEmpty())
            continue;
        conditions << like::contains(QStringLiteral("d.") + QLatin1String(column));
        values << like::pattern(*text);
    }
    QString sql = selectLines(db.dialect());
    if (!conditions.isEmpty())
        sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
    return {sql + kOrder, values};
}

Query ofBuilding(const Database& db, const QString& building) {
    // An empty building name means every line.
    if (building.isEmpty())
        return {selectLines(db.dialect()) + kOrder, {}};
    return {selectLines(db.dialect()) + QStringLiteral(" where d.glc=?") + kOrder, {building}};
}

std::vector<Column> columns(const FieldNames& names, View view) {
    using K = ColumnKind;
    // Headings of the extra deposits, meters and fees come from the configured names; the
    // thismonth heading follows the View, as receivable date or collection date.
    const auto meterFee = [&names](int i) { return names.meterName(i) + QStringLiteral("费用"); };
    std::vector<Column> c = {
        {"thismonth", view == View::Due ? "应收日期" : "收费日期", K::Text, true},
        {"glc", "楼栋号", K::Text, true},
        {"fw_code", "房号", K::Text, true},
        {"khname", "客户", K::Text, true},
        {"czy", "费用项目"},
        {"dh", "单号"},
        {"memo1", "详细说明"},
        {"wsfy", "上次结余", K::Money},
        {"ysje", "应收金额", K::Money},
        {"ssje", "财务实收金额", K::Money},
        {"gz", "本次结余", K::Money},
        {"srxm", "收入项目", K::Money},
        {"zcxm", "支出项目", K::Money},
        {"sffs", "收费方式"},
        {"zjyxq", "租金有效期", K::Date},
        {"enddate", "合同结束日期", K::Date},
        {"jzlx", "收费类型"},
        {"fwlx", "房型"},
        {"htksrq", "合同开始日期", K::Date},
        {"zj", "租金", K::Money}};
    for (int i = 0; i < 4; ++i)
        c.push_back({QStringLiteral("yj%1").arg(i + 1), depositName(names, i), K::Money});
    c.push_back({"dj", "定金", K::Money});
    c.push_back({"wyj", "违约金", K::Whole});
    const char* meterColumns[] = {"rsf", "lsf", "df", "mqf"};
    for (int i = 0; i < 4; ++i)
        c.push_back({QLatin1String(meterColumns[i]), meterFee(i), K::Money});
    c.push_back({"dsf", names.feeName(0), K::Money});
    c.push_back({"qtf", names.feeName(1), K::Money});
    // field1 to field6 take fee names 2 to 7, because dsf and qtf took 0 and 1.
    for (int i = 1; i <= 6; ++i)
        c.push_back({QStringLiteral("field%1").arg(i), names.feeName(i + 1), K::Money});
    c.push_back({"pcf", "其他收入", K::Money});
    c.push_back({"wh", "其他支出", K::Money});
    c.push_back({"sfr", "收费人"});
    c.push_back({"js_man", "审核人"});
    c.push_back({"js_date", "审核时间", K::DateTime});
    return c;
}

Source sourceOf(Database& db, const QString& kind, const QString& documentNumber) {
    struct Kind {
        const char* name;
        const char* table;
        int flag; // baseinfo kinds; 0 elsewhere
    };
    // Names must equal the kinds the steps write into czy. Kinds kept in baseinfo also need their
    // flag, because three kinds share that table.
    static const Kind kinds[] = {{"入住", "client_into", 0},  {"其他支出", "baseinfo", 23},
                                 {"其他收入", "baseinfo", 8}, {"定金", "baseinfo", 29},
                                 {"退房", "tf", 0},           {"收租水电", "cb", 0},
                                 {"中途补费", "bfy", 0}};
    for (const Kind& k : kinds) {
        if (kind != QString::fromUtf8(k.name))
            continue;
        const QString table = QLatin1String(k.table);
        QString sql = QStringLiteral("select id from %1 where dj_h=?").arg(table);
        QVariantList values{documentNumber};
        if (k.flag) {
            sql += QStringLiteral(" and flag=?");
            values << k.flag;
        }
        // When several source rows share a document number, the lowest id is taken.
        sql += QStringLiteral(" order by id") + db.dialect().limit1();
        // An empty document number skips the query and gives id 0; an unknown kind returns an
        // empty Source.
        const QVariant id = documentNumber.isEmpty() ? QVariant() : db.scalar(sql, values);
        return {table, id.isNull() ? 0 : id.toLongLong()};
    }
    return {};
}

Outcome auditLine(Database& db, const Session& session, const Clock& clock, const QString& kind,
                  const QString& documentNumber) {
    try {
        const Source s = sourceOf(db, kind, documentNumber);
        // A kind that names no table falls back to cb.
        return audit::mark(db, session, clock, s.table.isEmpty() ? QStringLiteral("cb") : s.table,
                           s.id);
    } catch (const DbError& e) {
        return failed(e);
    }
}

Outcome cancelAuditLine(Database& db, const Session& session, const Clock& clock,
                        const QString& kind, const QString& documentNumber) {
    try {
        const Source s = sourceOf(db, kind, documentNumber);
        return audit::cancel(db, session, clock, s.table.isEmpty() ? QStringLiteral("cb") : s.table,
                             s.id);
    } catch (const DbError& e) {
        return failed(e);
    }
}

} // namespace journal
