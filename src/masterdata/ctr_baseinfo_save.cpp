/*
 * Validates and writes baseinfo rows of every kind. save drives the flow: it reads the stored row
 * for an edit, lets completeValues merge the caller's values with stored or default ones, and runs
 * checkSave. Then, inside one transaction, it checks the key for uniqueness, takes a document
 * number for a new money document and hands the row to write, which logs it through
 * recordlog::save. checkDocumentChange is shared by the edit, save and delete checks for money
 * documents.
 */
#include "ctr_baseinfo.h"

#include "clock.h"
#include "database.h"
#include "db_failure.h"
#include "doc_numbers.h"
#include "gbk_text.h"
#include "guards.h"
#include "id_allocator.h"
#include "money.h"
#include "passwords.h"
#include "record_log.h"
#include "session.h"
#include "util/money_words.h"

using namespace baseinfo;

namespace {

const QString kTable = QStringLiteral("baseinfo");
const QString kShortBuildingCode = QStringLiteral("楼栋号太短，至少2个字节！");
const QString kRowGone = QStringLiteral("该数据已经不存在，请刷新后再操作!");

// Reads an amount whether the value holds Money or a plain number.
double amountOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().yuan();
    return v.toDouble();
}

// A type reference of 0 is no type at all.
QString requiredText(const QString& column, const QVariant& v) {
    // main_tree holds a type id, so 0 becomes empty text and fails the required check.
    if (column == QLatin1String("main_tree"))
        return v.toLongLong() == 0 ? QString() : v.toString();
    return v.toString();
}

DocKind docKindOf(int code) {
    // Reservation and OtherIncome have their own sequences; any other code is numbered as
    // OtherExpense.
    switch (code) {
    case Reservation:
        return DocKind::Reservation;
    case OtherIncome:
        return DocKind::OtherIncome;
    default:
        return DocKind::OtherExpense;
    }
}

int typeFlagOf(int code) {
    // Flag of the type rows that main_tree refers to: 114 for other income, 22 otherwise.
    return code == OtherIncome ? 114 : 22;
}

} // namespace

// Defaults for a new row, which completeValues also uses to fill what a new record leaves out.
// Money documents start at zero, dated today, with the session's operator; operators start with
// every right off; a building takes the first rental kind.
QVariantMap Tclass_ctr_Baseinfo::newRow(const Session& s, int code) const {
    QVariantMap row;
    if (isMoneyDocument(code)) {
        row.insert(QStringLiteral("expand12"), QVariant::fromValue(Money()));
        row.insert(QStringLiteral("expand9"), clock_.today());
        row.insert(QStringLiteral("zdb"), s.operatorName);
    }
    if (code == OtherExpense)
        row.insert(QStringLiteral("expand11"), false);
    if (code == Operator)
        for (const QString& right : rightColumns())
            row.insert(right, false);
    if (code == Building)
        row.insert(QStringLiteral("expand18"), rentalKinds().first());
    return row;
}

// A missing row passes here, so each caller reports it in its own way.
Outcome Tclass_ctr_Baseinfo::checkDocumentChange(const Session& s, int code,
                                                 const std::optional<Row>& row) {
    if (!isMoneyDocument(code))
        return Outcome::success();
    if (Outcome o = guards::mayModifyOrDelete(s); !o)
        return o;
    if (isAuditable(code) && row)
        return guards::notAuditedByAnother(s, row->text(QStringLiteral("js_man")));
    return Outcome::success();
}

// Rights are checked before existence, so a missing money document can fail on rights first; any
// other missing row fails with an empty message.
Outcome Tclass_ctr_Baseinfo::mayEdit(const Session& s, int code, qint64 id) {
    try {
        const std::optional<Row> row = find(code, id);
        if (Outcome o = checkDocumentChange(s, code, row); !o)
            return o;
        return row ? Outcome::success() : Outcome::failure({});
    } catch (const DbError& e) {
        return dbReadFailure(e);
    }
}

QVariantMap Tclass_ctr_Baseinfo::completeValues(const Session& s, const Kind& kind,
                                                const BaseinfoRecord& record,
                                                const std::optional<Row>& stored) {
    QVariantMap values;
    // Only the kind's editable columns are taken from the caller; anything else in record.values
    // is dropped.
    for (auto it = record.values.cbegin(); it != record.values.cend(); ++it)
        if (kind.editable.contains(it.key()))
            values.insert(it.key(), it.value());
    // What the caller left out keeps its stored value, or a new row's default.
    if (stored) {
        for (const QString& column : kind.editable)
            if (!values.contains(column))
                values.insert(column, stored->value(column));
    } else {
        const QVariantMap defaults = newRow(s, kind.code);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            if (!values.contains(it.key()))
                values.insert(it.key(), it.value());
    }
    // A building keeps the code it was saved with.
    if (kind.code == Building && stored)
        values.insert(QStringLiteral("expand4"), stored->text(QStringLiteral("expand4")));
    // The key is trimmed here, so the uniqueness check and the write see the same text.
    if (!kind.keyColumn.isEmpty())
        values.insert(kind.keyColumn, values.value(kind.keyColumn).toString().trimmed());
    if (isMoneyDocument(kind.code)) {
        // Kept as typed until checkSave has refused an amount out of range.
        const double amount = amountOf(values.value(QStringLiteral("expand12")));
        // An amount that doesn't fit stays a plain number for checkSave to refuse; one that fits
        // becomes Money and its words go into dxze.
        if (Money::fits(amount)) {
            const Money m = Money::fromYuan(amount);
            values.insert(QStringLiteral("expand12"), QVariant::fromValue(m));
            values.insert(QStringLiteral("dxze"), util::chineseMoney(m));
        }
    }
    if (kind.code == OtherIncome || kind.code == OtherExpense) {
        // expand2 takes the code text of the chosen type row; an id with no such row gives empty
        // text.
        const QVariant type = db_.scalar(
            QStringLiteral("select code from baseinfo where flag=? and id=?"),
            {typeFlagOf(kind.code), values.value(QStringLiteral("main_tree")).toLongLong()});
        values.insert(QStringLiteral("expand2"), type.toString());
    }
    // The password changes only when the caller sent one: blank text stores empty, anything else
    // is stored hashed.
    if (kind.code == Operator && record.values.contains(QStringLiteral("expand1"))) {
        const QString plain = record.values.value(QStringLiteral("expand1")).toString().trimmed();
        values.insert(QStringLiteral("expand1"),
                      plain.isEmpty() ? QString() : passwords::hash(plain));
    }
    return values;
}

Outcome Tclass_ctr_Baseinfo::checkSave(const Session& s, const Kind& kind,
                                       const QVariantMap& values,
                                       const std::optional<Row>& stored) {
    // Operators may be kept without the data-operation right.
    if (kind.code != Operator)
        if (Outcome o = guards::mayOperateData(s); !o)
            return o;
    // The document-change rules apply only to edits; a new row is checked for rights and content
    // only.
    if (stored)
        if (Outcome o = checkDocumentChange(s, kind.code, stored); !o)
            return o;
    QStringList required;
    for (const QString& column : kind.required)
        required << requiredText(column, values.value(column)).trimmed();
    if (Outcome o = guards::allRequired(required, kind.requiredLabels); !o)
        return o;
    // Length is counted in GBK bytes: one ASCII character is 1 byte and fails, one Chinese
    // character is 2 bytes and passes.
    if (kind.code == Building &&
        gbk::byteLength(values.value(QStringLiteral("expand4")).toString()) < 2)
        return Outcome::failure(kShortBuildingCode);
    if (isMoneyDocument(kind.code))
        return guards::isAmount(amountOf(values.value(QStringLiteral("expand12"))));
    return Outcome::success();
}

Outcome Tclass_ctr_Baseinfo::checkUnique(const Kind& kind, const QString& key,
                                         const std::optional<Row>& stored) {
    if (kind.keyColumn.isEmpty())
        return Outcome::success();
    // The dialect's sameText decides how keys compare; a new row is checked against every row of
    // the kind's flag.
    QString sql = QStringLiteral("select id from baseinfo where flag=? and ") +
                  db_.dialect().sameText(kind.keyColumn, QStringLiteral("?"));
    QVariantList values = {kind.flag, key};
    // An edited row may keep its own key, or change only its case.
    if (stored) {
        sql += QStringLiteral(" and id<>?");
        values << stored->integer(QStringLiteral("id"));
    }
    if (db_.exists(sql, values))
        return Outcome::failure(kind.label + QStringLiteral("已经存在,请输入其他") + kind.label);
    return Outcome::success();
}

qint64 Tclass_ctr_Baseinfo::write(const Session& s, const Kind& kind, const BaseinfoRecord& record,
                                  QVariantMap values) {
    // Record id 0 means a new row, which gets a fresh id and the kind's flag; an edit keeps both.
    const bool isNew = record.id == 0;
    const qint64 id = isNew ? nextId(db_, kTable) : record.id;
    if (isNew)
        values.insert(QStringLiteral("flag"), kind.flag);
    // The log code, and the log name when the kind has one, are read from the values being saved.
    recordlog::SaveRequest request{kTable,
                                   id,
                                   isNew,
                                   values,
                                   values.value(kind.logCode).toString(),
                                   kind.logName.isEmpty() ? QString()
                                                          : values.value(kind.logName).toString()};
    recordlog::save(db_, s, clock_, std::move(request));
    // A new reservation writes a tp text, made of a fixed prefix, the name and expand1, onto each
    // flag-4 row whose code equals the reservation's code.
    if (isNew && kind.code == Reservation)
        db_.exec(QStringLiteral("update baseinfo set tp=? where flag=4 and code=?"),
                 {QStringLiteral("定房") + values.value(QStringLiteral("name")).toString() +
                      values.value(QStringLiteral("expand1")).toString(),
                  values.value(QStringLiteral("code"))});
    return id;
}

BaseinfoSaved Tclass_ctr_Baseinfo::save(const Session& s, int code, const BaseinfoRecord& record) {
    const Kind* kind = kindOf(code);
    if (!kind)
        return {Outcome::failure({}), 0};
    try {
        std::optional<Row> stored;
        // An edit of a row that is gone, or that has another kind's flag, stops with the refresh
        // message before any check.
        if (record.id != 0) {
            stored = db_.selectOne(QStringLiteral("select * from baseinfo where flag=? and id=?"),
                                   {kind->flag, record.id});
            if (!stored)
                return {Outcome::failure(kRowGone), 0};
        }
        QVariantMap values = completeValues(s, *kind, record, stored);
        if (Outcome o = checkSave(s, *kind, values, stored); !o)
            return {o, 0};
        // Uniqueness, numbering and the write share one transaction, so the key that is checked is
        // the key that is written.
        Transaction tx(db_);
        if (Outcome o = checkUnique(*kind, values.value(kind->keyColumn).toString(), stored); !o)
            return {o, 0};
        // Only new money documents are numbered; a numbering error stops the save, and no number
        // leaves dj_h unset.
        if (record.id == 0 && isMoneyDocument(code)) {
            const DocNumber number = nextDocNumber(db_, docKindOf(code));
            if (!number.error.isEmpty())
                return {Outcome::failure(number.error), 0};
            if (number.number)
                values.insert(QStringLiteral("dj_h"), *number.number);
        }
        const qint64 id = write(s, *kind, record, std::move(values));
        tx.commit();
        return {Outcome::success(), id};
    } catch (const DbError& e) {
        return {dbReadFailure(e), 0};
    }
}
