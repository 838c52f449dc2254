/*
 * Imports clients from a spreadsheet in two steps. stage() reads the file's first sheet within
 * fixed limits, replaces the previously staged plcb rows with the rows stageRows() keeps, and
 * reports cut rows and cut cells as notes. save() reads those rows back through staged(), inserts
 * each one that has a name and a phone as a new client built on newClient()'s defaults, and then
 * empties the staging. Each step runs in one transaction, so a DbError leaves the earlier staging
 * or the earlier clients exactly as they were.
 */
#include "client_import.h"

#include "clients.h"
#include "database.h"
#include "db_failure.h"
#include "guards.h"
#include "id_allocator.h"
#include "sheet_reader.h"

namespace client_import {

namespace {

// Shared by stage(), staged() and save() so that all three address the same rows; plcb rows that
// carry a room are never touched.
const QString kStagedWhere = QStringLiteral("fw_id is null");

QString memoLine(int number, const QString& what) {
    return QStringLiteral("第%1条数据，%2不能为空！").arg(number).arg(what);
}

} // namespace

StageResult stage(Database& db, const QString& path, const Progress& progress) {
    // Only the first three columns (name, phone, identity-card number) are read, and a cell longer
    // than 255 characters is cut and reported through cellsCut.
    sheet::Limits limits;
    limits.maxRows = kLastRow;
    limits.maxColumns = 3;
    limits.maxCellChars = 255;
    const sheet::Sheet sheet = sheet::readFirstSheet(path, limits);
    StageResult result;
    if (!sheet.ok()) {
        result.outcome =
            Outcome::failure(kNotASheet + QLatin1Char('\n') + sheet::describe(sheet.error));
        return result;
    }
    const std::vector<StagedRow> rows = stageRows(sheet);
    const int total = static_cast<int>(rows.size());
    try {
        Transaction tx(db);
        // The old staging is deleted inside the same transaction as the inserts, so a failing
        // insert rolls the delete back and the earlier staged rows survive.
        db.exec(QStringLiteral("delete from plcb where ") + kStagedWhere);
        for (int i = 0; i < total; ++i) {
            const StagedRow& row = rows[static_cast<size_t>(i)];
            db.insert(QStringLiteral("plcb"), {{QStringLiteral("glc"), row.name},
                                               {QStringLiteral("fw_code"), row.phone},
                                               {QStringLiteral("zkhname"), row.idNumber}});
            ++result.rows;
            if (progress)
                progress(i + 1, total);
        }
        tx.commit();
    } catch (const DbError& e) {
        // A failure reports zero rows and no notes, even when some inserts had already been
        // counted before the rollback.
        return {dbWriteFailure(e), 0, {}};
    }
    // Notes are added only after a successful commit, so a failed import never reports cut rows.
    if (sheet.rowsCut)
        result.notes << QStringLiteral("只读取了第%1至%2行，其后的行没有导入。")
                            .arg(kFirstRow)
                            .arg(kLastRow);
    if (sheet.cellsCut)
        result.notes
            << QStringLiteral("有些单元格的文字太长，只保留了前%1个字。").arg(limits.maxCellChars);
    result.outcome = Outcome::success(kStaged);
    return result;
}

std::vector<StagedRow> staged(Database& db) {
    std::vector<StagedRow> out;
    for (const Row& r : db.select(QStringLiteral("select glc, fw_code, zkhname from plcb where ") +
                                  kStagedWhere + QStringLiteral(" order by rowid")))
        out.push_back({r.text(QStringLiteral("glc")), r.text(QStringLiteral("fw_code")),
                       r.text(QStringLiteral("zkhname"))});
    return out;
}

SaveResult save(Database& db, const Session& s, const Clock& clock, const QString& company,
                const Progress& progress) {
    SaveResult result;
    if (Outcome o = guards::mayOperateData(s); !o) {
        result.outcome = o;
        return result;
    }
    try {
        Transaction tx(db);
        // The staged rows are read inside the transaction, so the rows that are saved are exactly
        // the ones deleted at the end.
        const std::vector<StagedRow> rows = staged(db);
        const QVariantMap defaults = clients::newClient(s, clock, company);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const StagedRow& r = rows[i];
            // Memo lines are numbered by position among the staged rows, not by sheet row: the
            // third staged row with an empty phone gives "第3条数据，联系电话不能为空！".
            if (r.name.trimmed().isEmpty())
                result.memo << memoLine(i + 1, QStringLiteral("客户名称"));
            else if (r.phone.trimmed().isEmpty())
                result.memo << memoLine(i + 1, QStringLiteral("联系电话"));
            else {
                // Each client gets its own id from nextId, and its code is that id as text, e.g.
                // id 57 gives code "57".
                const qint64 id = nextId(db, QStringLiteral("baseinfo"));
                QVariantMap client = defaults;
                client.insert(QStringLiteral("id"), id);
                client.insert(QStringLiteral("code"), QString::number(id));
                client.insert(QStringLiteral("name"), r.name);
                client.insert(QStringLiteral("expand4"), r.phone.trimmed());
                client.insert(QStringLiteral("expand2"), r.idNumber);
                db.insert(QStringLiteral("baseinfo"), client);
                ++result.saved;
            }
            if (progress)
                progress(i + 1, static_cast<int>(rows.size()));
        }
        // Every staged row is deleted, refused ones included, so a refused row has to be imported
        // again after it is corrected.
        db.exec(QStringLiteral("delete from plcb where ") + kStagedWhere);
        tx.commit();
    } catch (const DbError& e) {
        // On a failure the memo and the saved count are dropped, matching the rollback of every
        // insert.
        return {dbWriteFailure(e), {}, 0};
    }
    result.outcome = Outcome::success(kSaved);
    return result;
}

} // namespace client_import
