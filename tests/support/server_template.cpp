#include "server_template.h"

#include "clock.h"
#include "schema.h"
#include "tdm.h"
#include "temp_data.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

// Named after the schema, so that a server kept across builds never hands
// out the tables of another one.
QString templateName() {
    // The revision names what a new database brings besides its tables (the
    // starter lists), so that a kept template of older contents is not reused.
    constexpr int kContentsRevision = 2;
    QByteArray text =
        QByteArray::number(schema::kVersion) + '/' + QByteArray::number(kContentsRevision);
    for (const TableDef& t : schema::tables()) {
        text += ';' + t.name.toUtf8();
        for (const ColumnDef& c : t.columns)
            text += ',' + c.name.toUtf8() + ':' + QByteArray::number(static_cast<int>(c.type)) +
                    '=' + c.defaultValue.toUtf8();
    }
    const QByteArray hash = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
    return QStringLiteral("lqs_template_") + QString::fromLatin1(hash.left(12));
}

bool exists(const QString& database) {
    return Database::openPostgres(qEnvironmentVariable("LUANQISHE_TEST_PG"), {})
        ->exists(QStringLiteral("select 1 from pg_database where datname=?"), {database});
}

// Filled by the data module under a name of its own, then renamed: a test
// process running at the same time sees the template whole or not at all.
// The loser of a race keeps the winner's and drops its own.
void make(const QString& name) {
    TempData scratch;
    scratch.pointAtServer();
    {
        FixedClock clock{QDate(2000, 1, 1)};
        TDM dm(scratch.path(), clock);
        const Outcome o = dm.connect();
        if (!o)
            throw DbError(o.message);
    }
    try {
        Database::openPostgres(qEnvironmentVariable("LUANQISHE_TEST_PG"), {})
            ->exec(QStringLiteral("alter database %1 rename to %2")
                       .arg(scratch.serverDatabase(), name));
    } catch (const DbError&) {
        if (!exists(name))
            throw;
    }
}

} // namespace

QString connectedTemplate() {
    if (!onPostgres())
        return {};
    static const QString name = [] {
        const QString wanted = templateName();
        try {
            if (!exists(wanted))
                make(wanted);
            return wanted;
        } catch (const DbError& e) {
            ADD_FAILURE() << "no template database: " << e.message().toStdString();
            return QString();
        }
    }();
    return name;
}
