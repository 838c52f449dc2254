/*
 * Runs the small queries that windows share through Database, picking baseinfo rows by their flag
 * value, and filters string lists in memory by substring or by pinyin initials. normaliseDatePart
 * pads loose date texts into period keys. refreshReceivableDate rewrites one rented room's
 * zjyxq_ys in SQL.
 */
#include "lookups.h"

#include "database.h"
#include "gbk_text.h"
#include "settings.h"

namespace lookups {

namespace {
// Takes the first column of each result row as text, in the order the query returns the rows.
QStringList column(Database& db, const QString& sql, const QVariantList& values = {}) {
    QStringList out;
    for (const Row& r : db.select(sql, values))
        out << r.text(r.columnName(0));
    return out;
}

// Reads one column of the flag=16 row whose expand4 equals the code; an empty code skips the query
// and returns an empty string.
QString buildingColumn(Database& db, const QString& col, const QString& buildingCode) {
    if (buildingCode.isEmpty())
        return {};
    return db
        .scalar(QStringLiteral("select %1 from baseinfo where flag=16 and expand4=?").arg(col),
                {buildingCode})
        .toString();
}
} // namespace

QStringList roomCodes(Database& db) {
    return column(db, QStringLiteral("select code from baseinfo where flag=4 order by bm_id, id"));
}

QStringList validClientNames(Database& db) {
    return column(
        db, QStringLiteral("select name from baseinfo where flag=2 and istrue=1 order by id"));
}

QString buildingRentalKind(Database& db, const QString& code) {
    return buildingColumn(db, QStringLiteral("expand18"), code);
}

QString buildingPropertyKind(Database& db, const QString& code) {
    return buildingColumn(db, QStringLiteral("tp1"), code);
}

bool roomIsVacant(Database& db, qint64 roomId) {
    return db.exists(QStringLiteral("select id from baseinfo where flag=4 and expand10=0 and id=?"),
                     {roomId});
}

// Uses the newest active client_into row for the room, meaning the highest id, with the dialect
// limiting the result to one row. A missing row and an empty jzlx both give nullopt.
std::optional<QString> tenancyCycle(Database& db, qint64 roomId) {
    const auto row = db.selectOne(
        QStringLiteral("select jzlx from client_into where fw_id=? and istrue=1 order by id desc") +
            db.dialect().limit1(),
        {roomId});
    const QString cycle = row ? row->text("jzlx") : QString();
    if (cycle.isEmpty())
        return std::nullopt;
    return cycle;
}

// Plain case-sensitive substring match that keeps the input order.
QStringList filterByText(const QStringList& entries, const QString& text) {
    if (text.isEmpty())
        return entries;
    QStringList kept;
    for (const QString& e : entries)
        if (e.contains(text))
            kept << e;
    return kept;
}

// Compares each entry from its start, position by position. An entry shorter than the typed
// initials is skipped, and empty initials keep every entry. Example: "Z?" keeps any entry whose
// first character has the initial Z and that has at least two characters.
QStringList filterByInitials(const QStringList& entries, const QString& initials) {
    const QString wanted = initials.toUpper();
    QStringList kept;
    for (const QString& e : entries) {
        if (e.size() < wanted.size())
            continue;
        bool match = true;
        for (int i = 0; i < wanted.size() && match; ++i) {
            const QChar w = wanted[i];
            if (w == QLatin1Char('?'))
                continue;
            // A character outside GB2312's Chinese ranges has no initial and never matches.
            const char initial = gbk::pinyinInitial(e[i]);
            match = initial != 0 && QChar(QLatin1Char(initial)) == w;
        }
        if (match)
            kept << e;
    }
    return kept;
}

// A two-digit year gets a "20" prefix and a one-digit part gets a "0" prefix; longer parts pass
// through unchanged, and any non-zero kind counts as a month or day. With wholeDate, a text that
// does not split into exactly three parts on '-' is returned as it is.
QString normaliseDatePart(int kind, const QString& text, bool wholeDate) {
    auto year = [](QString y) { return y.size() == 2 ? QStringLiteral("20") + y : y; };
    auto twoDigits = [](QString p) { return p.size() == 1 ? QStringLiteral("0") + p : p; };
    if (wholeDate) {
        const QStringList p = text.split(QLatin1Char('-'));
        if (p.size() != 3)
            return text;
        return year(p[0]) + twoDigits(p[1]) + twoDigits(p[2]);
    }
    return kind == 0 ? year(text) : twoDigits(text);
}

// The date arithmetic comes from the dialect, so the same subtraction of tq_ts days works on
// either engine. Only the flag=4, expand10=1 row with this code is updated.
void refreshReceivableDate(Database& db, const Settings& settings, const QString& roomCode) {
    const QString base = settings.login.qxcb ? QStringLiteral("zjyxq_sd") : QStringLiteral("zjyxq");
    db.exec(QStringLiteral("update baseinfo set zjyxq_ys=%1 where flag=4 and expand10=1 and code=?")
                .arg(db.dialect().addDays(base, QStringLiteral("-tq_ts"))),
            {roomCode});
}

} // namespace lookups
