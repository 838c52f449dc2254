#include "record_log.h"

#include "clock.h"
#include "database.h"
#include "session.h"

namespace recordlog {

void write(Database& db, const Session& s, const Clock& clock, const QString& action,
           const QString& code, const QString& name) {
    db.tryExec(QStringLiteral("insert into log1(gn,dz,fw_code,zkhname,czr,czdate) "
                              "values(?,?,?,?,?,?)"),
               {s.functionTitle, action, code, name, s.operatorName, clock.now()});
}

void save(Database& db, const Session& s, const Clock& clock, SaveRequest r) {
    const bool hasOffice = db.columns(r.table).contains(QStringLiteral("expand30"));
    Transaction tx(db);
    write(db, s, clock, r.isNew ? kAdded : kChanged, r.code, r.name);
    if (r.isNew) {
        r.values.insert(QStringLiteral("id"), r.id);
        if (hasOffice && r.values.value(QStringLiteral("expand30")).toString().isEmpty())
            r.values.insert(QStringLiteral("expand30"), s.office);
        db.insert(r.table, r.values);
    } else {
        r.values.remove(QStringLiteral("id"));
        db.update(r.table, r.values, QStringLiteral("id=?"), {r.id});
        if (hasOffice)
            db.update(r.table, {{QStringLiteral("expand30"), s.office}},
                      QStringLiteral("id=? and ") + db.dialect().isEmpty("expand30"), {r.id});
    }
    tx.commit();
}

void remove(Database& db, const Session& s, const Clock& clock, const QString& table, qint64 id,
            const QString& code) {
    Transaction tx(db);
    write(db, s, clock, kDeleted, code, QString());
    removeWhere(db, table, QStringLiteral("id=?"), {id});
    tx.commit();
}

void removeWhere(Database& db, const QString& table, const QString& where,
                 const QVariantList& values) {
    db.exec(QStringLiteral("delete from %1 where %2").arg(table, where), values);
}

} // namespace recordlog
