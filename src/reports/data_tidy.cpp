/*
 * Rewrites the values that tenancies, bills, check-outs, fees and client records copy from their
 * room, room type and client records, in seven stages. runStage runs each stage in its own
 * transaction. run drives stages 0 to 5 in order, stops them at the first DbError, then always
 * runs the closing stage, and collects each committed stage's changed-row count. Each stage works
 * through a Counter, which sums the rows every statement reports and calls the optional progress
 * callback after each statement, or after each row in the row-by-row stages. Inside closing,
 * contract numbers are filled before the loop that copies them onto documents.
 */
#include "data_tidy.h"

#include "database.h"

#include <QHash>
#include <array>

namespace data_tidy {

namespace {

// Shared by every statement of one stage: changed grows by whatever db.exec reports for each
// statement, and stage is handed to the progress callback so the caller can tell the stages apart.
struct Counter {
    Database& db;
    int stage;
    const Progress& progress;
    int changed = 0;

    void exec(const QString& sql, const QVariantList& values = {}) {
        changed += db.exec(sql, values);
    }
    // An empty std::function is skipped, so a caller may pass no progress at all; total is the
    // statement count in execAll and the row count in the row-by-row stages.
    void step(int done, int total) const {
        if (progress)
            progress(stage, done, total);
    }
    // Runs the statements in order, one progress step each.
    void execAll(const QStringList& statements) {
        // Example: three statements report 1/3, 2/3 and 3/3, each only after its statement ran.
        for (int i = 0; i < statements.size(); ++i) {
            exec(statements[i]);
            step(i + 1, static_cast<int>(statements.size()));
        }
    }
};

// The room's copy of a column: `column` of the room `on` names (the newest
// when a code was given twice).
QString roomValue(const Counter& c, const QString& column, const QString& on) {
    // %1 is spliced in as a column name and %2 is a condition on the outer table, which makes this
    // a correlated subquery; the dialect's one-row limit keeps a duplicated room code from
    // returning several rows, and a room that matches nothing yields null.
    return QStringLiteral("(select r.%1 from baseinfo r where r.flag=4 and %2 order by r.id desc")
               .arg(column, on) +
           c.db.dialect().limit1() + QLatin1Char(')');
}

// Stage 0: fwlx takes the code of the type (flag 13) whose id is in expand8, only for rooms whose
// expand8 names an existing type; the others keep their fwlx. Every room's expand10 becomes 1 when
// any current tenancy (istrue=1) has the room's code, otherwise 0.
void roomTypesAndOccupancy(Counter& c) {
    c.execAll({QStringLiteral("update baseinfo set fwlx=(select t.code from baseinfo t where "
                              "t.flag=13 and t.id=baseinfo.expand8) where flag=4 and expand8 in "
                              "(select id from baseinfo where flag=13)"),
               QStringLiteral("update baseinfo set expand10=case when exists(select 1 from "
                              "client_into c where c.istrue=1 and c.fw_code=baseinfo.code) then 1 "
                              "else 0 end where flag=4")});
}

// A tenancy or bill takes its tenant's name and phone from the client
// record; one whose record is gone is emptied, so that it shows up as a
// tenancy without a tenant instead of naming someone no longer on file.
void clientCopies(Counter& c, const QString& table, const QString& nameColumn,
                  const QString& where) {
    // %2 is filled with the table name, so k.id is matched against the outer row's kh_id.
    const QString client =
        QStringLiteral("(select k.%1 from baseinfo k where k.flag=2 and k.id=%2.kh_id)");
    // The first statement touches only rows whose client exists. The second touches only rows
    // whose client is missing and which still hold a name or phone, so rows that are already blank
    // are not counted again as changed.
    c.execAll({QStringLiteral("update %1 set %2=%3,lxdh=%4 where %5 and kh_id in (select id from "
                              "baseinfo where flag=2)")
                   .arg(table, nameColumn, client.arg(QStringLiteral("name"), table),
                        client.arg(QStringLiteral("expand4"), table), where),
               QStringLiteral("update %1 set %2='',lxdh='' where %3 and (kh_id is null or kh_id "
                              "not in (select id from baseinfo where flag=2)) and "
                              "(coalesce(%2,'')<>'' or coalesce(lxdh,'')<>'')")
                   .arg(table, nameColumn, where)});
}

// Stage 3: a null room bm_id becomes 0. Then, for current tenancies and open valid bills, the room
// found by fw_id supplies bm_id, code into fw_code, dxze into fwcode and expand30 into glc. Rows
// whose fw_id names no room are left alone.
void roomCopies(Counter& c) {
    QStringList statements{
        QStringLiteral("update baseinfo set bm_id=0 where flag=4 and coalesce(bm_id,0)=0")};
    for (const auto& [table, where] :
         {std::pair{"client_into", "istrue=1"}, std::pair{"cb", "isover=0 and istrue=1"}}) {
        const QString on = QStringLiteral("r.id=%1.fw_id").arg(QLatin1String(table));
        statements << QStringLiteral("update %1 set bm_id=%2,fw_code=%3,fwcode=%4,glc=%5 where %6 "
                                     "and fw_id in (select id from baseinfo where flag=4)")
                          .arg(QLatin1String(table), roomValue(c, "bm_id", on),
                               roomValue(c, "code", on), roomValue(c, "dxze", on),
                               roomValue(c, "expand30", on), QLatin1String(where));
    }
    c.execAll(statements);
}

// Each active client remembers the room and start of the first tenancy that
// names it, as main tenant first, then as co-tenant one to five.
void clientFirstTenancy(Counter& c) {
    // Stage 4, first pass: one hash per client column, keyed by client id, holds the lowest-id
    // tenancy of any istrue that has that id in that column; the rows come ordered by id, so the
    // first insert wins.
    const std::array<QString, 6> columns = {"kh_id",  "kh_id1", "kh_id2",
                                            "kh_id3", "kh_id4", "kh_id5"};
    std::array<QHash<qint64, Row>, 6> first;
    for (const Row& r : c.db.select(QStringLiteral(
             "select fw_code,startdate,kh_id,kh_id1,kh_id2,kh_id3,kh_id4,kh_id5 from client_into "
             "order by id")))
        for (size_t k = 0; k < columns.size(); ++k)
            if (const QVariant id = r.value(columns[k]);
                !id.isNull() && !first[k].contains(id.toLongLong()))
                first[k].insert(id.toLongLong(), r);
    const std::vector<Row> clients =
        c.db.select(QStringLiteral("select id from baseinfo where flag=2 and istrue=1"));
    const int total = static_cast<int>(clients.size());
    for (int i = 0; i < total; ++i) {
        const qint64 id = clients[static_cast<size_t>(i)].integer(0);
        const Row* found = nullptr;
        // Columns are tried in order, so a client who is main tenant anywhere gets that tenancy
        // even when an older one names them as co-tenant. The pointer into the hash stays valid
        // because nothing is inserted after the first pass.
        for (size_t k = 0; k < columns.size() && !found; ++k)
            if (const auto it = first[k].constFind(id); it != first[k].cend())
                found = &*it;
        // text(0) is fw_code, the first selected column, and it goes into js_man; zjyxq gets the
        // start date. A client on no tenancy has expand8 set to 0 and js_man emptied. One update
        // runs per active client whether or not a value differs.
        if (found)
            c.exec(QStringLiteral("update baseinfo set js_man=?,zjyxq=? where flag=2 and id=?"),
                   {found->text(0), found->value(QStringLiteral("startdate")), id});
        else
            c.exec(QStringLiteral("update baseinfo set expand8=0,js_man='' where flag=2 and id=?"),
                   {id});
        c.step(i + 1, total);
    }
}

// Stage 5: records of kinds 8, 23 and 29 without a group id (null or 0) become their own group,
// with expand24 set to id; the journal groups those records by expand24.
void groupIds(Counter& c) {
    QStringList statements;
    for (int flag : {8, 23, 29})
        statements
            << QStringLiteral(
                   "update baseinfo set expand24=id where coalesce(expand24,0)=0 and flag=%1")
                   .arg(flag);
    c.execAll(statements);
}

// Runs after the other stages, even after one failed. This batch deletes nameless clients, turns
// nulls into 0 for bszj and the four loss columns, and gives active clients the code of their
// room's oldest current tenancy in zdb. It also strips spaces from expand2 and expand4, sets the
// four ratios to 1 where they are 0 or null, and gives tenancies without a contract number their
// own id as text.
void closing(Counter& c) {
    QStringList statements{
        QStringLiteral("delete from baseinfo where coalesce(name,'')='' and flag=2"),
        QStringLiteral("update client_into set bszj=0 where bszj is null")};
    for (const char* loss : {"rssh", "lssh", "dbsh", "mqsh"})
        statements << QStringLiteral("update baseinfo set %1=0 where %1 is null and flag=4")
                          .arg(QLatin1String(loss));
    statements << QStringLiteral("update baseinfo set zdb=coalesce((select c.fw_code from "
                                 "client_into c where c.istrue=1 and c.fw_id=baseinfo.expand8 "
                                 "order by c.id") +
                      c.db.dialect().limit1() + QStringLiteral("),'') where flag=2 and istrue=1");
    for (const char* text : {"expand2", "expand4"})
        statements << QStringLiteral("update baseinfo set %1=replace(%1,' ','') where flag=2 and "
                                     "%1 like '% %'")
                          .arg(QLatin1String(text));
    for (const char* ratio : {"bl1", "bl2", "bl3", "bl4"})
        statements << QStringLiteral("update baseinfo set %1=1 where coalesce(%1,0)=0 and flag=4")
                          .arg(QLatin1String(ratio));
    // This has to run before the loop below, which copies hth onto bills, fees and check-outs.
    statements << QStringLiteral(
        "update client_into set hth=cast(id as text) where coalesce(hth,'')=''");
    c.execAll(statements);

    // Contract numbers follow the active tenancy onto its bills, fees and
    // check-outs, matched by room and tenant.
    const std::vector<Row> tenancies = c.db.select(QStringLiteral(
        "select fw_id,fw_code,zkhname,hth from client_into where istrue=1 order by bm_id,id"));
    // Rows are ordered by bm_id, then id. When several current tenancies share a room, each later
    // one overwrites the zdb the earlier one wrote, so active clients of that room keep the last
    // one in that order.
    const int total = static_cast<int>(tenancies.size());
    for (int i = 0; i < total; ++i) {
        const Row& t = tenancies[static_cast<size_t>(i)];
        const QVariant room = t.value(QStringLiteral("fw_code"));
        const QVariant tenant = t.value(QStringLiteral("zkhname"));
        const QVariant contract = t.value(QStringLiteral("hth"));
        c.exec(QStringLiteral("update baseinfo set zdb=? where flag=2 and istrue=1 and expand8=?"),
               {room, t.value(QStringLiteral("fw_id"))});
        // Bills, fees and check-outs are matched by room code and tenant name, not by id, so
        // documents under a different tenant name keep their contract number.
        c.exec(QStringLiteral("update cb set hth=? where fw_code=? and lxr=?"),
               {contract, room, tenant});
        c.exec(QStringLiteral("update bfy set hth=? where code=? and khname=?"),
               {contract, room, tenant});
        c.exec(QStringLiteral("update tf set hth=? where fw_code=? and lxr=?"),
               {contract, room, tenant});
        c.step(i + 1, total);
    }

    // Every document of a room carries the room's building, closed ones too.
    QStringList buildings{QStringLiteral("update baseinfo set expand30=expand7 where flag=4")};
    for (const auto& [table, column] :
         {std::pair{"client_into", "fw_code"}, std::pair{"cb", "fw_code"},
          std::pair{"tf", "fw_code"}, std::pair{"bfy", "code"}}) {
        const QString on =
            QStringLiteral("r.code=%1.%2").arg(QLatin1String(table), QLatin1String(column));
        buildings << QStringLiteral("update %1 set glc=%2 where %3 in (select code from baseinfo "
                                    "where flag=4)")
                         .arg(QLatin1String(table), roomValue(c, "expand7", on),
                              QLatin1String(column));
    }
    // Other-income and deposit records (flags 8 and 29) whose code is a room code take that room's
    // building into expand30, which the journal shows as their glc.
    buildings << QStringLiteral("update baseinfo set expand30=%1 where flag in (8,29) and code in "
                                "(select code from baseinfo where flag=4)")
                     .arg(roomValue(c, "expand7", QStringLiteral("r.code=baseinfo.code")));
    c.execAll(buildings);
}

} // namespace

// Any stage number outside 0 to 5 runs the closing steps. Commit comes only after the stage's last
// statement, so a DbError propagates with nothing of the stage kept, and a count is returned only
// for committed work.
int runStage(Database& db, int stage, const Progress& progress) {
    Transaction tx(db);
    Counter c{db, stage, progress};
    switch (stage) {
    case 0:
        roomTypesAndOccupancy(c);
        break;
    case 1:
        clientCopies(c, QStringLiteral("client_into"), QStringLiteral("zkhname"),
                     QStringLiteral("istrue=1"));
        break;
    case 2:
        clientCopies(c, QStringLiteral("cb"), QStringLiteral("lxr"),
                     QStringLiteral("isover=0 and istrue=1"));
        break;
    case 3:
        roomCopies(c);
        break;
    case 4:
        clientFirstTenancy(c);
        break;
    case 5:
        groupIds(c);
        break;
    default:
        closing(c);
    }
    tx.commit();
    return c.changed;
}

Tidied run(Database& db, const Progress& progress) {
    // Starts as success with kDone. changed gets one entry per committed stage, so after a failure
    // its indexes no longer equal stage numbers.
    Tidied tidied{Outcome::success(kDone), {}};
    for (int stage = 0; stage < kStages; ++stage) {
        try {
            tidied.changed.push_back(runStage(db, stage, progress));
        } catch (const DbError& e) {
            tidied.outcome = Outcome::failure(
                QStringLiteral("数据整理第%1步失败，已撤回该步：").arg(stage) + e.message());
            break;
        }
    }
    try {
        tidied.changed.push_back(runStage(db, kClosing, progress));
    } catch (const DbError& e) {
        const QString failed = QStringLiteral("数据整理收尾失败，已撤回收尾：") + e.message();
        // An Outcome tests true on success. A first failure here replaces kDone; after an earlier
        // failure it is appended on a new line, so both reasons reach the user.
        if (tidied.outcome)
            tidied.outcome = Outcome::failure(failed);
        else
            tidied.outcome.message += QLatin1Char('\n') + failed;
    }
    return tidied;
}

} // namespace data_tidy
