/*
 * Declares the whole table layout in code and creates it on SQLite or PostgreSQL. Builder
 * functions append ColumnDefs to a TableDef, buildTables collects them once into the static list
 * that tables and table serve, and createSql maps each ColumnType to the backend's type. ensure
 * compares the stored schema version with kVersion, creates missing tables and indexes in one
 * transaction, and records the version. ensureLayoutDb creates only the grid-field table and its
 * index.
 */
#include "schema.h"

#include "database.h"

#include <algorithm>
#include <functional>

namespace {

using T = ColumnType;

// Each adder returns the builder so a table is one chain of calls, and columns are created in the
// order they were added.
struct Builder {
    TableDef def;
    explicit Builder(QString name) { def.name = std::move(name); }
    // An empty def_ means the created column gets no DEFAULT clause.
    Builder& col(const QString& name, T type, const QString& def_ = {}) {
        def.columns.push_back({name, type, def_});
        return *this;
    }
    // One column per name, all of one type: cols(T::Num, {"rs","ls"}).
    Builder& cols(T type, const QStringList& names, const QString& def_ = {}) {
        for (const QString& n : names)
            col(n, type, def_);
        return *this;
    }
    // prefix + first..last, e.g. range("field", 1, 6, T::Num) -> field1..field6
    Builder& range(const QString& prefix, int first, int last, T type, const QString& def_ = {}) {
        for (int i = first; i <= last; ++i)
            col(prefix + QString::number(i), type, def_);
        return *this;
    }
    // Appends the same three columns, in a fixed order, to each table that calls it.
    Builder& audit() {
        return col("js_man", T::Text).col("js_date", T::DateTime).col("dj_dir", T::Text);
    }
    Builder& scxz() { return col("is_scxz", T::Bool, "0").col("scxz_rq", T::Date); }
    Builder& dz() {
        return col("dz_sjd", T::Date)
            .col("dz_oldzj", T::Num, "0")
            .col("dz_newzj", T::Num, "0")
            .cols(T::Int, {"dz_month1", "dz_day1", "dz_month2", "dz_day2"}, "0");
    }
    // Two Num columns, then field1 to field6, all defaulting to 0.
    Builder& fees() { return cols(T::Num, {"dsf", "swf"}, "0").range("field", 1, 6, T::Num, "0"); }
    // Moves def out, so done must be the last call on a builder.
    TableDef done() { return std::move(def); }
};

TableDef baseinfo() {
    Builder b("baseinfo");
    b.col("id", T::Key).col("flag", T::Int).cols(T::Text, {"code", "name"});
    // expand1 to expand30 get their type by number; any number not listed below is Text.
    for (int i = 1; i <= 30; ++i) {
        const QString n = QStringLiteral("expand%1").arg(i);
        switch (i) {
        case 9:
        case 15:
            b.col(n, T::Date);
            break;
        case 10:
        case 11:
        case 17:
        case 21:
        case 22:
        case 25:
            b.col(n, T::Bool, "0");
            break;
        case 5:
            // expand5 is the only Mixed column in these tables.
            b.col(n, T::Mixed, "0");
            break;
        case 12:
        case 13:
        case 14:
            b.col(n, T::Num, "0");
            break;
        case 8:
        case 24:
            b.col(n, T::Int);
            break;
        case 20:
            b.col(n, T::Memo);
            break;
        default:
            b.col(n, T::Text);
        }
    }
    b.col("istrue", T::Bool, "1").col("main_tree", T::Int).col("bm_id", T::Int);
    b.col("dj_h", T::Text).audit();
    b.cols(T::Text, {"zdb", "dxze", "tp", "tp1"}).col("tp2", T::Blob);
    b.cols(T::Text, {"fwlx", "myzj"}).cols(T::Num, {"ckzj", "bszj"}, "0");
    b.range("field", 1, 6, T::Num, "0").range("z", 1, 4, T::Num, "0");
    b.cols(T::Int, {"z11", "z21", "z31", "z41"}, "0").range("zd", 1, 4, T::Int, "0");
    b.range("bl", 1, 4, T::Rate, "1").cols(T::Rate, {"rssh", "lssh", "dbsh", "mqsh"}, "0");
    b.range("yj", 1, 4, T::Num, "0").col("qymc", T::Text);
    b.range("is_field", 1, 6, T::Bool, "0").range("isby", 1, 9, T::Bool, "0");
    // isby jumps from 9 to 21, so isby10 to isby20 are not created.
    b.range("isby", 21, 35, T::Bool, "0").col("is_sc", T::Bool, "0");
    b.range("sbsl", 1, 20, T::Int);
    b.cols(T::Date, {"zjyxq", "zjyxq_sd", "zjyxq_ys"}).col("tq_ts", T::Int);
    b.col("yskye", T::Num, "0");
    b.range("is_dz", 1, 6, T::Bool, "0")
        .range("dzrq", 1, 6, T::Date)
        .range("dzzj", 1, 6, T::Num, "0");
    b.col("www_date", T::Date).cols(T::Text, {"yz_name", "photo1"}).scxz();
    return b.done();
}

TableDef clientInto() {
    Builder b("client_into");
    b.col("id", T::Key).cols(T::Text, {"hth", "dj_h"}).col("fw_id", T::Int);
    b.cols(T::Text, {"fw_code", "fwcode", "glc"}).col("bm_id", T::Int).col("kh_id", T::Int);
    b.cols(T::Text, {"zkhname", "lxdh", "sfzh"});
    b.cols(T::Date, {"startdate", "enddate", "cs_cb_date"}).cols(T::Text, {"jzlx", "jzlx_old"});
    b.cols(T::Int, {"jfdate", "tq_ts"})
        .cols(T::Date, {"zjyxq_zx", "zjyxq", "zjyxq_sd", "yxq1", "yxq2"});
    b.cols(T::Num, {"fwzj", "bszj"}, "0").range("yj", 1, 4, T::Num, "0");
    b.cols(T::Num, {"sbyj", "yjfy", "rzds", "rzqt"}, "0").range("field", 1, 6, T::Num, "0");
    b.col("rzfzts", T::Int, "0").cols(T::Num, {"rzzf", "ysje", "hj", "yskye", "czje"}, "0");
    b.col("dxze", T::Text).cols(T::Num, {"rs", "ls", "df", "mq"}, "0");
    b.cols(T::Bool, {"isrs", "isls", "isdf", "ismq"}, "0").col("sflx_type", T::Int);
    b.col("kdrq", T::Date).col("memo", T::Memo).cols(T::Int, {"jznum", "zpq", "yjfz"});
    b.cols(T::Text, {"kdr", "oprname"}).dz();
    b.col("istrue", T::Bool, "1").col("tfdate", T::Date).col("is_field1", T::Bool, "0");
    b.audit().scxz().col("is_sc", T::Bool, "0").cols(T::Bool, {"isdsf", "isswf"}, "0");
    // kh_id above is a single Int column; range adds kh_id1 to kh_id5 beside it.
    b.range("kh_id", 1, 5, T::Int);
    b.col("cw_id", T::Int).col("cw_code", T::Text).col("cw_id1", T::Int).col("cw_code1", T::Text);
    b.col("jsrq", T::Date);
    return b.done();
}

TableDef cb() {
    Builder b("cb");
    b.col("id", T::Key).col("dj_h", T::Text).col("fw_id", T::Int);
    b.cols(T::Text, {"fw_code", "fwcode", "glc"})
        .col("bm_id", T::Int)
        .cols(T::Text, {"zsb", "zdb"});
    b.col("kh_id", T::Int).cols(T::Text, {"lxr", "lxdh", "sfzh"}).col("sflx_type", T::Int);
    b.col("hth", T::Text).cols(T::Date, {"enddate", "zfdate"}).col("jzlx", T::Text);
    b.col("jfdate", T::Int)
        .cols(T::Text, {"jfdate1", "thismonth", "upthismonth", "cb_year", "cb_month"});
    b.cols(T::Date, {"cbdatetime", "up_cbdatetime", "cb_update", "zjyxq", "cb_thisdate", "zjyxq_sd",
                     "zjyxq_ys"});
    // fees adds dsf, swf and field1 to field6; dsf1, swf1 and field11 after it are separate
    // columns.
    b.cols(T::Num, {"fwzj", "fwzj_new"}, "0").fees().cols(T::Num, {"dsf1", "swf1", "field11"}, "0");
    b.cols(T::Num, {"rs", "ls", "df", "mq", "uprs", "upls", "upydl", "upmqyl"}, "0");
    b.cols(T::Num, {"rsyl", "lsyl", "ydl", "mqyl", "up_rs1", "up_ls1", "up_db1", "up_mq1"}, "0");
    b.cols(T::Num, {"rsprice", "sfprice", "dfprice", "mqprice", "rsfy", "lsfy", "ydfy", "mqfy"},
           "0");
    b.col("zjdf", T::Num, "0").cols(T::Bool, {"isrs", "isls", "isdb", "ismq"}, "0");
    b.cols(T::Num, {"otherfy", "ft_sf", "ft_df", "znj"}, "0").col("qfday", T::Int, "0");
    b.col("znj1", T::Num, "0").col("qfday1", T::Int, "0");
    b.cols(T::Num, {"up_yskye", "yskye", "zj", "ysje", "ssje"}, "0").col("dxze", T::Text);
    b.col("iscb", T::Bool, "0").col("istrue", T::Bool, "1").col("isover", T::Bool, "0");
    b.cols(T::Text, {"oprman_cb", "oprman_sf", "cb_jsr"})
        .col("cldate", T::Date)
        .col("memo", T::Memo);
    b.dz().col("bszj", T::Num, "0").col("isqdtf", T::Bool, "0").col("otherfy_dq", T::Int, "0");
    b.audit().scxz();
    return b.done();
}

TableDef tf() {
    Builder b("tf");
    b.col("id", T::Key).col("dj_h", T::Text).col("fw_id", T::Int);
    b.cols(T::Text, {"fw_code", "glc", "hth", "lxr", "lxdh", "jzlx"}).col("sflx_type", T::Int);
    b.cols(T::Date, {"tfdate", "cldate"}).cols(T::Num, {"fwzj", "thfz"}, "0");
    b.cols(T::Num, {"uprs", "upls", "upydl", "upmqyl", "rskd", "lskd", "dbkd", "mqkd"}, "0");
    b.cols(T::Num, {"rsyl1", "lsyl1", "ydl1", "mqyl1", "rsfy", "lsfy", "ydfy", "mqfy"}, "0");
    b.fees().col("wyj", T::Num, "0").range("yj", 1, 4, T::Num, "0");
    b.cols(T::Num, {"yj", "yskye", "tfje"}, "0").cols(T::Text, {"dxze", "kdr", "sfr"});
    b.col("memo", T::Memo).audit().scxz();
    return b.done();
}

TableDef bfy() {
    Builder b("bfy");
    b.col("id", T::Key).col("dj_h", T::Text).col("fw_id", T::Int);
    b.cols(T::Text, {"code", "glc", "hth", "khname"}).col("expand9", T::Date);
    b.col("fwzj", T::Num, "0").fees().cols(T::Num, {"rsfy", "lsfy", "ydfy", "mqfy", "znj"}, "0");
    b.cols(T::Num, {"yj", "yj1", "yj2", "yj3", "hj", "up_yskye", "yskye"}, "0");
    b.col("dxze", T::Text).col("sflx_type", T::Int).col("expand20", T::Memo).col("sfr", T::Text);
    b.audit().scxz();
    return b.done();
}

TableDef cs() {
    // cs, like dzday, ws_zs, wcb, plcb, dx, cxgrid_fields, maxvalue and log1, has no Key or
    // AutoKey column, so on PostgreSQL createSql also gives it a rowid column.
    Builder b("cs");
    b.cols(T::Text, {"comp", "lxdh"}).col("mrjz", T::Int).col("ismoney", T::Bool, "0");
    b.cols(T::Text,
           {"rs", "mq", "ls", "df", "rs2", "ls2", "df2", "mq2", "rs3", "ls3", "df3", "mq3"});
    b.col("md1", T::Num, "0").col("md2", T::Int, "0").col("md3", T::Bool, "0");
    b.cols(T::Bool, {"dd3", "iscb", "iszc"}, "0");
    return b.done();
}

TableDef dzday() {
    Builder b("dzday");
    b.cols(T::Text, {"czy", "dh", "thismonth", "fw_code", "glc", "khname"}).col("fw_id", T::Int);
    b.col("memo1", T::Text)
        .cols(T::Num, {"zj", "dsf", "qtf"}, "0")
        .range("field", 1, 6, T::Num, "0");
    b.cols(T::Num, {"lsf", "rsf", "df", "mqf", "yj"}, "0").range("yj", 1, 4, T::Num, "0");
    b.cols(T::Num,
           {"cqgf", "wh", "pcf", "dj", "wyj", "znj", "czf", "ysje", "ssje", "srxm", "zcxm", "wsfy",
            "gz"},
           "0");
    b.cols(T::Date, {"zjyxq", "enddate"}).col("jzlx", T::Text).col("fwzj_new", T::Num, "0");
    b.col("sfr", T::Text).audit().scxz();
    return b.done();
}

TableDef startMonthYw() {
    Builder b("start_month_yw");
    // An AutoKey id is assigned by the backend when an insert leaves it out.
    b.col("id", T::AutoKey).col("sflx", T::Text).col("fw_id", T::Int);
    b.cols(T::Text, {"fw_code", "glc"}).col("bm_id", T::Int).col("expand10", T::Bool, "0");
    b.col("tp", T::Text).cols(T::Date, {"tfdate", "cfdate"}).col("mj", T::Text);
    b.col("jfdate", T::Int).cols(T::Text, {"hth", "mj1"}).cols(T::Num, {"hj", "yskye"}, "0");
    b.cols(T::Date, {"zjyxq", "zjyxq_ys", "startdate", "enddate"})
        .cols(T::Text, {"jzlx", "khname"});
    b.col("zj", T::Num, "0").col("zlq", T::Int).col("htze", T::Num, "0");
    // month1 to month12 are Int and zj1 to zj12 are Num, beside the single zj column above.
    b.range("month", 1, 12, T::Int, "0").range("zj", 1, 12, T::Num, "0");
    b.cols(T::Num, {"bysf", "byws", "yj"}, "0").range("yj", 1, 4, T::Num, "0");
    b.cols(T::Num, {"dj", "wyj"}, "0").cols(T::Int, {"xzts", "cjts"}, "0").col("dqqf", T::Num, "0");
    b.col("fwzj", T::Num, "0").fees().cols(T::Num, {"rsfy", "lsfy", "ydfy", "mqfy"}, "0");
    return b.done();
}

TableDef wsZs() {
    return Builder("ws_zs")
        .col("tjrq", T::Text)
        .cols(T::Num, {"hj_zj", "wsf", "yskye", "wcl"}, "0")
        .done();
}

TableDef wcb() {
    Builder b("wcb");
    b.cols(T::Text, {"ts", "glc", "fw_code", "zkhname"})
        .col("jfdate", T::Int)
        .col("startdate", T::Date);
    b.col("kh_id", T::Int).cols(T::Date, {"zjyxq", "kdrq", "zjyxq_ys"}).col("fwzj", T::Num, "0");
    b.col("jzlx", T::Text)
        .cols(T::Num, {"rs", "ls", "df", "mq", "rsyl", "lsyl", "ydl", "mqyl"}, "0");
    b.col("is_cb", T::Bool, "0");
    return b.done();
}

TableDef plcb() {
    Builder b("plcb");
    b.col("ts", T::Text)
        .col("fw_id", T::Int)
        .cols(T::Text, {"fw_code", "nbbm"})
        .col("kh_id", T::Int);
    b.cols(T::Text, {"zkhname", "glc"}).col("jfdate", T::Int).col("startdate", T::Date);
    b.cols(T::Num, {"rs", "ls", "df", "mq", "rsyl", "lsyl", "ydl", "mqyl", "dbprice", "mqprice"},
           "0");
    return b.done();
}

TableDef drb() {
    Builder b("drb");
    b.col("id", T::AutoKey);
    // drb keeps jfdate, yskye, and later the field and z columns, as Text, unlike the same names
    // in other tables.
    b.cols(T::Text, {"glc", "expand7", "code", "nbbm", "name", "expand2", "expand4", "jzlx",
                     "jfdate", "yskye"});
    b.cols(T::Date, {"zjyxq", "startdate", "enddate"});
    b.cols(T::Text, {"expand5", "myzj", "expand13", "expand14"}).range("field", 1, 6, T::Text);
    b.range("z", 1, 4, T::Text).cols(T::Text, {"mj", "sbyj", "yjfy", "ysje", "hj"});
    return b.done();
}

TableDef dx() {
    Builder b("dx");
    b.cols(T::Text, {"thismonth", "glc", "fw_code", "lxr", "lxdh"}).col("ysje", T::Num, "0");
    b.cols(T::Text, {"fbr", "fbrq"});
    return b.done();
}

TableDef cxgridFields() {
    Builder b("cxgrid_fields");
    b.cols(T::Text, {"formname", "cxgridname", "czy", "fields_name"}).col("cd", T::Int);
    b.col("istrue", T::Bool, "1").col("xh", T::Int);
    return b.done();
}

// ensure creates tables in this order, and table() searches it front to back.
std::vector<TableDef> buildTables() {
    std::vector<TableDef> t;
    t.push_back(baseinfo());
    t.push_back(cs());
    // maxvalue and log1 are built inline; maxvalue's id is a plain Int, not a key.
    t.push_back(Builder("maxvalue").col("tablename", T::Text).col("id", T::Int).done());
    t.push_back(Builder("log1")
                    .cols(T::Text, {"gn", "dz", "fw_code", "zkhname", "czr"})
                    .col("czdate", T::DateTime)
                    .done());
    t.push_back(cxgridFields());
    t.push_back(clientInto());
    t.push_back(cb());
    t.push_back(tf());
    t.push_back(bfy());
    t.push_back(dzday());
    t.push_back(startMonthYw());
    t.push_back(wsZs());
    t.push_back(wcb());
    t.push_back(plcb());
    t.push_back(drb());
    t.push_back(dx());
    return t;
}

// Bool and Rate are stored as integers here; SQLite's INTEGER affinity still keeps a value that is
// not a whole number as a real. Any type not listed, such as Text, Date, DateTime and Memo,
// becomes TEXT.
QString sqliteType(T type) {
    switch (type) {
    case T::Int:
    case T::Bool:
    case T::Rate:
        return QStringLiteral("INTEGER");
    case T::Num:
    case T::Mixed:
        return QStringLiteral("REAL");
    case T::Blob:
        return QStringLiteral("BLOB");
    case T::Key:
        return QStringLiteral("INTEGER PRIMARY KEY");
    case T::AutoKey:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    default:
        return QStringLiteral("TEXT");
    }
}

// The same values as on SQLite: whole numbers (and 0/1 booleans) as 64-bit
// integers, amounts as doubles, dates and times as their stored text.
QString postgresType(T type) {
    // Rate becomes DOUBLE PRECISION and Mixed becomes TEXT here, unlike on SQLite; numberOf casts
    // a Mixed column back to a number in a query.
    switch (type) {
    case T::Int:
    case T::Bool:
        return QStringLiteral("BIGINT");
    case T::Num:
    case T::Rate:
        return QStringLiteral("DOUBLE PRECISION");
    case T::Mixed:
        return QStringLiteral("TEXT");
    case T::Blob:
        return QStringLiteral("BYTEA");
    case T::Key:
        return QStringLiteral("BIGINT PRIMARY KEY");
    case T::AutoKey:
        // BY DEFAULT lets an insert supply its own id as well as take a generated one.
        return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    default:
        return QStringLiteral("TEXT");
    }
}

// The statements round amounts to the fen with SQLite's round(x, digits);
// the server rounds only exact numbers, so it gets the same function over
// doubles (half away from zero, like SQLite).
void addSqliteFunctions(Database& db) {
    // to_regprocedure gives null when no function has this signature, so any non-null result means
    // it exists and nothing is created.
    if (!db.scalar(QStringLiteral("select to_regprocedure('round(double precision, integer)')"))
             .isNull())
        return;
    // CREATE OR REPLACE does not fail if the function appeared between the check and this
    // statement.
    db.exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision "
        "AS 'select round($1::numeric, $2)::double precision' LANGUAGE sql IMMUTABLE"));
}

QString createSql(const Database& db, const TableDef& t) {
    const bool postgres = db.kind() == Database::Kind::Postgres;
    QStringList cols;
    for (const ColumnDef& c : t.columns) {
        QString d =
            c.name + QLatin1Char(' ') + (postgres ? postgresType(c.type) : sqliteType(c.type));
        // The default text is spliced as written: istrue as Bool with default 1 gives istrue
        // INTEGER DEFAULT 1 on SQLite and istrue BIGINT DEFAULT 1 on PostgreSQL.
        if (!c.defaultValue.isEmpty())
            d += QStringLiteral(" DEFAULT ") + c.defaultValue;
        cols << d;
    }
    // SQLite numbers the rows of every table; where a table has no key of its
    // own, the server gets that number as a column, so "order by rowid" keeps
    // giving the order the rows were written in.
    if (postgres && !schema::hasKey(t))
        cols << QStringLiteral("rowid BIGINT GENERATED BY DEFAULT AS IDENTITY");
    // IF NOT EXISTS leaves an existing table as it is, so a changed column list does not reach an
    // existing table through this statement.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(t.name, cols.join(QStringLiteral(", ")));
}

const QStringList& indexes() {
    // ensureLayoutDb runs the last entry as the cxgrid_fields index, so that entry must stay last.
    static const QStringList list = {
        "CREATE INDEX IF NOT EXISTS ix_baseinfo_flag_code ON baseinfo(flag, code)",
        "CREATE INDEX IF NOT EXISTS ix_baseinfo_flag_rented ON baseinfo(flag, expand10)",
        "CREATE INDEX IF NOT EXISTS ix_baseinfo_flag_djh ON baseinfo(flag, dj_h)",
        "CREATE INDEX IF NOT EXISTS ix_baseinfo_flag_day ON baseinfo(flag, expand9)",
        "CREATE INDEX IF NOT EXISTS ix_maxvalue_table ON maxvalue(tablename, id)",
        "CREATE INDEX IF NOT EXISTS ix_client_into_room ON client_into(fw_id, istrue)",
        "CREATE INDEX IF NOT EXISTS ix_client_into_code ON client_into(fw_code, istrue)",
        "CREATE INDEX IF NOT EXISTS ix_client_into_djh ON client_into(dj_h)",
        "CREATE INDEX IF NOT EXISTS ix_cb_room_month ON cb(fw_id, thismonth)",
        "CREATE INDEX IF NOT EXISTS ix_cb_open ON cb(isover, istrue)",
        "CREATE INDEX IF NOT EXISTS ix_cb_code ON cb(fw_code)",
        "CREATE INDEX IF NOT EXISTS ix_cb_djh ON cb(dj_h)",
        "CREATE INDEX IF NOT EXISTS ix_tf_room ON tf(fw_id)",
        "CREATE INDEX IF NOT EXISTS ix_tf_djh ON tf(dj_h)",
        "CREATE INDEX IF NOT EXISTS ix_bfy_room ON bfy(fw_id)",
        "CREATE INDEX IF NOT EXISTS ix_bfy_djh ON bfy(dj_h)",
        "CREATE INDEX IF NOT EXISTS ix_cxgrid ON cxgrid_fields(formname, cxgridname, czy)",
    };
    return list;
}

// Migrations from version i to i + 1, index i - 1. A new schema version adds
// its step here; every step runs inside the open transaction.
const std::vector<std::function<void(Database&)>>& migrations() {
    // The step for version v to v + 1 sits at index v - 1, as ensure reads it with at().
    static const std::vector<std::function<void(Database&)>> steps = {};
    return steps;
}

} // namespace

namespace schema {

const std::vector<TableDef>& tables() {
    // Built on first call and kept for the program's life, so pointers that table() returns stay
    // valid.
    static const std::vector<TableDef> all = buildTables();
    return all;
}

// Linear search by exact name; an unknown name gives nullptr.
const TableDef* table(const QString& name) {
    for (const TableDef& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

// True when any column is Key or AutoKey; createSql uses it to decide on the rowid column.
bool hasKey(const TableDef& t) {
    return std::any_of(t.columns.begin(), t.columns.end(),
                       [](const ColumnDef& c) { return c.type == T::Key || c.type == T::AutoKey; });
}

int version(Database& db) {
    // A database without schema_version counts as version 0, which ensure treats as new.
    if (!db.hasTable(QStringLiteral("schema_version")))
        return 0;
    // Each upgrade inserts a row rather than updating one, so the highest version is the current
    // one.
    return db.scalar(QStringLiteral("select max(version) from schema_version")).toInt();
}

void ensure(Database& db) {
    const int found = version(db);
    // A database newer than kVersion is refused with DbError before anything is changed.
    if (found > kVersion)
        throw DbError(QStringLiteral("数据库版本(%1)比本程序(%2)新，请使用新版程序打开。")
                          .arg(found)
                          .arg(kVersion));
    // On a server, "create ... if not exists" still locks each table: a desk
    // starting while others write would deadlock with them. A database at
    // this version has everything already.
    if (db.kind() == Database::Kind::Postgres && found == kVersion)
        return;
    // Everything from here to commit runs in one transaction; if an exec throws, commit is not
    // reached.
    Transaction tx(db);
    if (db.kind() == Database::Kind::Postgres)
        addSqliteFunctions(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
    // On SQLite this runs at every start, but with IF NOT EXISTS it creates only what is missing.
    for (const TableDef& t : tables())
        db.exec(createSql(db, t));
    for (const QString& ix : indexes())
        db.exec(ix);
    // A fresh database gets every table at the current layout from the statements above, so it
    // records kVersion directly and runs no migration.
    if (found == 0) {
        db.exec(QStringLiteral("insert into schema_version(version) values(?)"), {kVersion});
    } else {
        // Each step records its version right after it runs: from version 1 with kVersion 3, the
        // steps at index 0 and 1 run and versions 2 and 3 are inserted.
        for (int v = found; v < kVersion; ++v) {
            migrations().at(static_cast<size_t>(v - 1))(db);
            db.exec(QStringLiteral("insert into schema_version(version) values(?)"), {v + 1});
        }
    }
    tx.commit();
}

// nullif turns empty text into null before the cast, so an empty value reads as null instead of
// failing the cast; for expand5 this gives cast(nullif(expand5,'') as double precision).
QString numberOf(const QString& mixedColumn) {
    return QStringLiteral("cast(nullif(%1,'') as double precision)").arg(mixedColumn);
}

// Creates only cxgrid_fields and its index, in its own transaction, with no version check and no
// version row.
void ensureLayoutDb(Database& db) {
    Transaction tx(db);
    db.exec(createSql(db, cxgridFields()));
    db.exec(indexes().last());
    tx.commit();
}

} // namespace schema
