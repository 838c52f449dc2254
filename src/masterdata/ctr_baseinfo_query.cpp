/*
 * Builds and runs the read queries for baseinfo rows: listQuery turns a kind code and a search
 * into SQL text and bound values, list runs it, and find reads one row. selectedColumns replaces
 * an operator's stored password with a mask, so operator rows read here never carry it.
 * typeChoices lists id and code pairs for a flag, and currentClientOfRoom reads from client_into
 * instead of baseinfo.
 */
#include "ctr_baseinfo.h"

#include "database.h"
#include "like_pattern.h"
#include "session.h"

using namespace baseinfo;

namespace {

const QString kMaskedPassword = QStringLiteral("******");

// Operators are read with their password masked; every other kind whole.
QString selectedColumns(int code) {
    if (code != Operator)
        return QStringLiteral("*");
    QStringList cols = {"id", "flag", "code", "name", "expand30"};
    // An empty or null password reads as empty and any other as the mask, so callers can see
    // whether one is set without seeing it.
    cols << QStringLiteral("case when coalesce(expand1,'')='' then '' else '%1' end as expand1")
                .arg(kMaskedPassword);
    cols << rightColumns();
    return cols.join(QLatin1Char(','));
}

QString isoDay(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// From and to both inclusive. The stored text is compared as it is (dates and
// date-times sort as text), so the index on the date serves the range; "to"
// becomes "before the next day" so that a time on that day still counts.
void addDateRange(const BaseinfoSearch& s, QString& sql, QVariantList& values) {
    if (s.from.isValid()) {
        sql += QStringLiteral(" and expand9>=?");
        values << isoDay(s.from);
    }
    if (s.to.isValid()) {
        sql += QStringLiteral(" and expand9<?");
        // For a to-day D the bound value is D+1 in yyyy-MM-dd form, so a stored date-time late on
        // D still sorts below it.
        values << isoDay(s.to.addDays(1));
    }
}

void addContains(const QString& column, const QString& text, QString& sql, QVariantList& values) {
    sql += QStringLiteral(" and ") + like::contains(column);
    values << like::pattern(text);
}

} // namespace

BaseinfoQuery Tclass_ctr_Baseinfo::listQuery(int code, const BaseinfoSearch& s) const {
    const Kind* kind = kindOf(code);
    // An unknown code still builds a query, bound to flag -1.
    const int flag = kind ? kind->flag : -1;
    BaseinfoQuery q{
        QStringLiteral("select %1 from baseinfo where flag=?").arg(selectedColumns(code)), {flag}};
    if (!isMoneyDocument(code)) {
        q.sql += QStringLiteral(" order by id");
        return q;
    }
    // A document number overrides every other filter.
    if (!s.documentNumber.isEmpty()) {
        q.sql += QStringLiteral(" and dj_h=? order by id");
        q.values << s.documentNumber;
        return q;
    }
    // Reservations filter on room code, date and name; other income on room code and date; every
    // other money document on name and date.
    switch (code) {
    case Reservation:
        addContains(QStringLiteral("code"), s.room, q.sql, q.values);
        addDateRange(s, q.sql, q.values);
        addContains(QStringLiteral("name"), s.name, q.sql, q.values);
        q.sql += QStringLiteral(" order by id");
        break;
    case OtherIncome:
        addContains(QStringLiteral("code"), s.room, q.sql, q.values);
        addDateRange(s, q.sql, q.values);
        q.sql += QStringLiteral(" order by expand9, id");
        break;
    default:
        addContains(QStringLiteral("name"), s.name, q.sql, q.values);
        addDateRange(s, q.sql, q.values);
        q.sql += QStringLiteral(" order by expand9, id");
        break;
    }
    return q;
}

std::vector<Row> Tclass_ctr_Baseinfo::list(int code, const BaseinfoSearch& search) {
    const BaseinfoQuery q = listQuery(code, search);
    return db_.select(q.sql, q.values);
}

std::optional<Row> Tclass_ctr_Baseinfo::find(int code, qint64 id) {
    const Kind* kind = kindOf(code);
    // Id 0 returns nothing without touching the database.
    if (!kind || id == 0)
        return std::nullopt;
    return db_.selectOne(
        QStringLiteral("select %1 from baseinfo where flag=? and id=?").arg(selectedColumns(code)),
        {kind->flag, id});
}

std::vector<std::pair<qint64, QString>> Tclass_ctr_Baseinfo::typeChoices(int typeFlag) {
    std::vector<std::pair<qint64, QString>> out;
    for (const Row& r : db_.select(
             QStringLiteral("select id, code from baseinfo where flag=? order by id"), {typeFlag}))
        out.emplace_back(r.integer("id"), r.text("code"));
    return out;
}

QString Tclass_ctr_Baseinfo::currentClientOfRoom(const QString& roomCode) {
    // Takes the newest matching client_into row by id. The dialect supplies the true literal and
    // the one-row limit, and no match gives an empty string.
    return db_
        .scalar(QStringLiteral("select zkhname from client_into where istrue=%1 and fw_code=? "
                               "order by id desc")
                        .arg(db_.dialect().boolean(true)) +
                    db_.dialect().limit1(),
                {roomCode})
        .toString();
}
