/*
 * Issues document numbers: each kind maps to a three-letter prefix, a table and, for rows kept in
 * baseinfo, a flag value. nextDocNumber reads the dj_h of the newest matching row, and
 * docNumberAfter adds one to the seven digits after the prefix.
 */
#include "doc_numbers.h"

#include "database.h"

namespace {

struct Source {
    const char* prefix;
    const char* table;
    int flag; // baseinfo kind, 0 for the other tables
};

Source sourceOf(DocKind kind) {
    switch (kind) {
    case DocKind::Reservation:
        return {"Djd", "baseinfo", 29};
    case DocKind::OtherIncome:
        return {"Srd", "baseinfo", 8};
    case DocKind::OtherExpense:
        return {"Zcd", "baseinfo", 23};
    case DocKind::Checkin:
        return {"Rzd", "client_into", 0};
    case DocKind::Checkout:
        return {"Tfd", "tf", 0};
    case DocKind::SupplementaryFee:
        return {"Bfd", "bfy", 0};
    case DocKind::Charge:
        return {"Sfd", "cb", 0};
    }
    return {"", "", 0};
}

} // namespace

QString docPrefix(DocKind kind) {
    return QLatin1String(sourceOf(kind).prefix);
}

// "Rzd0000041" gives "Rzd0000042", keeping the last number's own first three letters. After
// 9999999 the result has eight digits, since the width of 7 is only a minimum.
DocNumber docNumberAfter(const QString& last, const QString& prefix) {
    if (last.isEmpty())
        return {prefix + QStringLiteral("0000001"), {}};
    // A short number with this kind's prefix gives no number and no error, so the caller keeps its
    // field's value. Any other short number starts the series over.
    if (last.size() < 7) {
        if (last.left(3) != prefix)
            return {prefix + QStringLiteral("0000001"), {}};
        return {};
    }
    bool ok = false;
    const qint64 n = last.mid(3, 7).toLongLong(&ok);
    // Text with spaces around the digits is also refused, as well as text that does not read as a
    // number.
    if (!ok || last.mid(3, 7).trimmed() != last.mid(3, 7))
        return {std::nullopt,
                QStringLiteral("'%1' is not a valid integer value").arg(last.mid(3, 7))};
    return {last.left(3) + QStringLiteral("%1").arg(n + 1, 7, 10, QLatin1Char('0')), {}};
}

DocNumber nextDocNumber(Database& db, DocKind kind) {
    const Source s = sourceOf(kind);
    QString sql = QStringLiteral("select dj_h from %1 where %2 order by id desc")
                      .arg(QLatin1String(s.table), db.dialect().isEmpty("dj_h").prepend("not "));
    QVariantList values;
    // The flag test is put in front of the emptiness test, and its value is bound.
    if (s.flag != 0) {
        sql.replace(QStringLiteral(" where "), QStringLiteral(" where flag=? and "));
        values << s.flag;
    }
    const QVariant last = db.scalar(sql + db.dialect().limit1(), values);
    return docNumberAfter(last.toString(), QLatin1String(s.prefix));
}
