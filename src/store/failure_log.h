#pragma once

#include <QString>
#include <QVariantList>

// The log of failed statements, <log folder>/yyyy-MM-ddLog.txt: the time,
// the reason, the statement and the kinds of its values. Numbers (amounts,
// ids) are written; text values (names, identity numbers, password hashes)
// only by their length. A day's file that grows past kMaxBytes is set aside
// under a timed name, and only the newest kMaxFiles files are kept.
namespace failure_log {

constexpr qint64 kMaxBytes = 1 << 20;
constexpr int kMaxFiles = 5;

void append(const QString& folder, const QString& what, const QString& sql,
            const QVariantList& values);

// "3 个值: 整数 12 | 文本(3字) | 空" — what the log says of the bound values.
QString describeValues(const QVariantList& values);

} // namespace failure_log
