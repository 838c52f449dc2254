/*
 * Backs a table view with a database cursor. load() opens it and reads the first page, fetchMore()
 * reads further pages of kPageRows as the view asks, and totals() wraps the stored query in one
 * aggregate select whose results are cached per footer layout. The connection, statement and bound
 * values kept by load() serve both paging and totals; reset() drops them all, so after a failed
 * load or clear() the model is empty and totals() gives nothing. patch() edits one fetched row in
 * place.
 */
#include "query_model.h"

#include "database.h"
#include "dialect.h"
#include "money.h"

#include <QRegularExpression>

namespace {

// Doubles each double quote and wraps the name, so a column named a"b becomes "a""b".
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Each value rounded to whole fen the way Money rounds, then summed exactly.
QString fenSum(const QString& number) {
    const QString v = QStringLiteral("coalesce(%1,0)").arg(number);
    // The tiny nudge away from zero lifts a half stored just below it: 12.345 may be held as
    // 12.34499…, and times 100 plus 1e-7 it passes 1234.5 and rounds to 1235 fen. Null values
    // count as zero.
    return QStringLiteral("coalesce(sum(round(%1*100+sign(%1)*1e-7)),0)").arg(v);
}

// The query without its final "order by", which totals do not need and which
// would keep the engine from reading only the summed columns. Left whole when
// anything but plain column names follows it.
QString unordered(const QString& sql) {
    static const QRegularExpression tail(QStringLiteral("\\s+order\\s+by\\s+[A-Za-z0-9_.,\\s]+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = tail.match(sql);
    if (!m.hasMatch())
        return sql;
    static const QRegularExpression words(QStringLiteral("\\b(limit|offset)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    // A tail such as "order by name desc" is cut off; "order by id limit 10" also matches the
    // pattern, since limit and digits are plain words, but is kept whole because dropping it would
    // change which rows are summed.
    return words.match(m.captured()).hasMatch() ? sql : sql.left(m.capturedStart());
}

// Joins each item's column, kind, decimals and label into one string that tells footer layouts
// apart as the cache key.
QString itemsKey(const std::vector<FooterItem>& items) {
    QString key;
    for (const FooterItem& item : items)
        key += QStringLiteral("%1/%2/%3/%4;")
                   .arg(item.column)
                   .arg(static_cast<int>(item.kind))
                   .arg(item.decimals)
                   .arg(item.label);
    return key;
}

} // namespace

QueryModel::~QueryModel() = default;

QString QueryModel::load(Database& db, const QString& sql, const QVariantList& values) {
    // Resetting inside the begin/end pair lets attached views drop every old row before the new
    // ones appear.
    beginResetModel();
    reset();
    db_ = &db;
    sql_ = sql;
    values_ = values;
    QString error;
    try {
        cursor_ = db.openCursor(sql, values);
        columns_ = cursor_->columns();
        cursor_->fetch(kPageRows, rows_);
    } catch (const DbError& e) {
        // A second reset leaves no half-open cursor or columns and clears db_, so totals() answers
        // none until a load succeeds.
        reset();
        error = e.message();
    }
    endResetModel();
    return error;
}

void QueryModel::clear() {
    beginResetModel();
    reset();
    endResetModel();
}

void QueryModel::reset() {
    cursor_.reset();
    columns_.reset();
    rows_.clear();
    totals_.clear();
    db_ = nullptr;
}

Row QueryModel::row(int r) const {
    return r >= 0 && r < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(r)] : Row();
}

bool QueryModel::patch(int r, const QString& column, const QVariant& value) {
    if (r < 0 || r >= static_cast<int>(rows_.size()) || !columns_)
        return false;
    const int c = columns_->indexOf(column);
    if (c < 0)
        return false;
    Row& stored = rows_[static_cast<size_t>(r)];
    QVariantList values = stored.values();
    values[c] = value;
    stored = Row(columns_, std::move(values));
    // Cached totals describe the old values, so they are dropped and computed again on the next
    // request.
    totals_.clear();
    emit dataChanged(index(r, c), index(r, c));
    return true;
}

std::optional<QStringList> QueryModel::totals(const std::vector<FooterItem>& items) {
    if (!db_ || !columns_)
        return std::nullopt;
    const QString key = itemsKey(items);
    if (const auto it = totals_.constFind(key); it != totals_.cend())
        return *it;
    QStringList parts;
    for (const FooterItem& item : items) {
        // A rent column keeps numbers as text on the server.
        const QString number = db_->dialect().number(quoted(columns_->names().value(item.column)));
        switch (item.kind) {
        case FooterItem::Kind::Count:
            parts << QStringLiteral("count(*)");
            break;
        case FooterItem::Kind::MoneySum:
            parts << fenSum(number);
            break;
        case FooterItem::Kind::NumberSum:
            parts << QStringLiteral("coalesce(sum(%1),0)").arg(number);
            break;
        }
    }
    std::optional<Row> sums;
    try {
        sums = db_->selectOne(QStringLiteral("select %1 from (%2) grid_rows")
                                  .arg(parts.join(QLatin1Char(',')), unordered(sql_)),
                              values_);
    } catch (const DbError&) {
        return std::nullopt; // logged; the caller counts the rows itself
    }
    QStringList texts;
    for (size_t i = 0; i < items.size(); ++i) {
        const FooterItem& item = items[i];
        const int at = static_cast<int>(i);
        QString value;
        switch (item.kind) {
        case FooterItem::Kind::Count:
            // The aggregate row holds one value per item in item order, so position i belongs to
            // item i; money sums are fen counts turned back into amounts.
            value = QString::number(sums->integer(at));
            break;
        case FooterItem::Kind::MoneySum:
            value = Money::fromFen(qRound64(sums->number(at))).toString();
            break;
        case FooterItem::Kind::NumberSum:
            value = QString::number(sums->number(at), 'f', item.decimals);
            break;
        }
        texts << item.label + value;
    }
    totals_.insert(key, texts);
    return texts;
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !columns_ ? 0 : columns_->count();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return rows_[static_cast<size_t>(index.row())].valueAt(index.column());
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && columns_)
        return columns_->names().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const {
    // More rows exist while the cursor is held and not at its end; a failed fetch drops the
    // cursor, which ends paging.
    return !parent.isValid() && cursor_ && !cursor_->atEnd();
}

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    std::vector<Row> page;
    try {
        cursor_->fetch(kPageRows, page);
    } catch (const DbError&) {
        cursor_.reset(); // logged; the rows read so far stay
    }
    // No insert notice is sent for an empty page.
    if (page.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    for (Row& r : page)
        rows_.push_back(std::move(r));
    endInsertRows();
}

QString loadQuery(Database& db, QueryModel& model, const QString& sql, const QVariantList& values) {
    return model.load(db, sql, values);
}

int rowWithId(QueryModel& model, qint64 id) {
    // Reads the whole result before scanning, so a row far past the first page is still found;
    // with no match every row has been fetched.
    while (model.canFetchMore())
        model.fetchMore();
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.row(row).integer(QStringLiteral("id")) == id)
            return row;
    return -1;
}
