/*
 * Tests the failure log: the entry written for a failed statement keeps its SQL and each value's
 * kind, but no text value. On Unix the file is closed to group and others. Repeated appends rotate
 * the files, so the folder stays under a fixed count and size.
 */
#include "database.h"
#include "failure_log.h"
#include "money.h"
#include "temp_data.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(FailureLog, KeepsNumbersButNoTextValues) {
    TempData data;
    auto db = data.openDb();
    // Three texts, an integer, a money amount and a null, to cover each kind of value the log
    // describes.
    const QVariantList values = {QStringLiteral("张三"),
                                 QStringLiteral("110101199003074514"),
                                 QStringLiteral("$argon2id$v=19$secret-hash"),
                                 42,
                                 QVariant::fromValue(Money::fromYuan(12.5)),
                                 QVariant()};
    EXPECT_THROW(db->exec("insert into nosuchtable values(?,?,?,?,?,?)", values), DbError);
    const QStringList logs = QDir(data.file("logs")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QString path = QDir(data.file("logs")).filePath(logs.first());
    const QString text = QString::fromUtf8(readBytes(path));
    EXPECT_TRUE(text.contains("nosuchtable"));
    // No text value may appear anywhere in the log.
    for (const char* secret : {"张三", "110101199003074514", "secret-hash"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
    // Text values are logged only by length, such as 2 or 18 characters, while the integer 42 and
    // the amount 12.50 appear as they are and the null by its own word.
    EXPECT_TRUE(
        text.contains("6 个值: 文本(2字) | 文本(18字) | 文本(26字) | 整数 42 | 金额 12.50 | 空"))
        << text.toStdString();
#ifdef Q_OS_UNIX
    EXPECT_FALSE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
#endif
}

TEST(FailureLog, StaysWithinItsSize) {
    TempData data;
    const QString folder = data.file("logs");
    const QString longStatement(20000, QLatin1Char('x'));
    // 400 entries of a 20000-character statement, far more than kMaxBytes, so the log must rotate.
    for (int i = 0; i < 400; ++i)
        failure_log::append(folder, "failed", longStatement, {i});
    qint64 total = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo& f : files)
        total += f.size();
    EXPECT_LE(files.size(), failure_log::kMaxFiles);
    // The bound leaves each file 30000 bytes past kMaxBytes, room for one entry of this size on
    // top of the limit.
    EXPECT_LE(total, failure_log::kMaxFiles * (failure_log::kMaxBytes + 30000));
    // A total above one file's limit shows that older data was rotated out instead of writing
    // simply stopping at the limit.
    EXPECT_GT(total, failure_log::kMaxBytes); // rotated, not simply stopped
}
