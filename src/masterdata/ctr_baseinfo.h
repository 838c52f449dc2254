#pragma once

#include "baseinfo_kinds.h"
#include "outcome.h"
#include "row.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <vector>

class Clock;
class Database;
struct Session;

// The search boxes of the money-document pages.
struct BaseinfoSearch {
    QString room; // 房号
    QString name; // 订房人 (reservations) or 支出标题 (expenses)
    QDate from;
    QDate to;
    // Set by the financial journal: only the document with this number.
    QString documentNumber;
};

struct BaseinfoQuery {
    QString sql;
    QVariantList values;
};

// A row as the input box holds it: id 0 for a row not saved yet. Only the
// kind's editable columns are written. An operator's password travels in
// "expand1" only when it was changed.
struct BaseinfoRecord {
    qint64 id = 0;
    QVariantMap values;
};

struct BaseinfoSaved {
    Outcome outcome;
    qint64 id = 0; // the row written
};

// The rules of the generic master-data editor: what each kind lists, how a
// new row starts, and the checks and writes of save, delete, deposit offset
// and audit. Every write happens in one transaction.
class Tclass_ctr_Baseinfo {
public:
    Tclass_ctr_Baseinfo(Database& db, const Clock& clock) : db_(db), clock_(clock) {}

    // What a page lists. Stored passwords never leave: operators come with
    // "******" in expand1 when a password is set.
    BaseinfoQuery listQuery(int code, const BaseinfoSearch& search = {}) const;
    std::vector<Row> list(int code, const BaseinfoSearch& search = {});
    std::optional<Row> find(int code, qint64 id);

    // The values a new row starts with in the input box.
    QVariantMap newRow(const Session& s, int code) const;
    // Whether the row may be put in edit state (a refusal may have no text:
    // nothing is selected).
    Outcome mayEdit(const Session& s, int code, qint64 id);
    BaseinfoSaved save(const Session& s, int code, const BaseinfoRecord& record);

    // A refusal, or success: the window asks deleteQuestion() and calls remove().
    Outcome checkDelete(const Session& s, int code, qint64 id);
    static QString deleteQuestion(int code);
    Outcome remove(const Session& s, int code, qint64 id);

    inline static const QString kOffsetQuestion = QStringLiteral("是否要对冲该定金金额");
    inline static const QString kOffsetMemo = QStringLiteral("定金对冲");
    Outcome checkOffset(const Session& s, qint64 reservationId);
    // Adds the reservation row that cancels the deposit of the given one.
    Outcome offsetDeposit(const Session& s, qint64 reservationId);

    Outcome audit(const Session& s, int code, qint64 id);
    Outcome cancelAudit(const Session& s, int code, qint64 id);

    // The income or expense types for the type box: id and name.
    std::vector<std::pair<qint64, QString>> typeChoices(int typeFlag);
    // The client of the room's current tenancy, or the empty text.
    QString currentClientOfRoom(const QString& roomCode);

private:
    Outcome checkSave(const Session& s, const baseinfo::Kind& kind, const QVariantMap& values,
                      const std::optional<Row>& stored);
    QVariantMap completeValues(const Session& s, const baseinfo::Kind& kind,
                               const BaseinfoRecord& record, const std::optional<Row>& stored);
    Outcome checkUnique(const baseinfo::Kind& kind, const QString& key,
                        const std::optional<Row>& stored);
    qint64 write(const Session& s, const baseinfo::Kind& kind, const BaseinfoRecord& record,
                 QVariantMap values);
    Outcome checkDocumentChange(const Session& s, int code, const std::optional<Row>& row);

    Database& db_;
    const Clock& clock_;
};
