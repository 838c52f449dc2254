#include "auto_backup.h"
#include "clock.h"
#include "tdm.h"
#include "temp_data.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kStamp = QStringLiteral("yyyyMMdd-hhmmss");

QString autoName(const QDateTime& t) {
    return QStringLiteral("auto-") + t.toString(kStamp) + QStringLiteral(".jbk");
}

// Empty files named as automatic backups: the rotation goes by the names.
QStringList doomedAmong(const QString& folder, const QList<QDateTime>& times,
                        const BackupSettings& settings) {
    QDir().mkpath(folder);
    for (const QDateTime& t : times)
        writeBytes(QDir(folder).filePath(autoName(t)), "");
    QStringList doomed;
    for (const QString& path : backupsToRotate(folder, settings))
        doomed << QFileInfo(path).fileName();
    doomed.sort();
    return doomed;
}

QDateTime at(int day, int hour, int minute = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

} // namespace

TEST(AutoBackupRotation, ADayKeepsItsFirstAndLastBackup) {
    TempData data;
    const QStringList doomed = doomedAmong(
        data.path(), {at(19, 9), at(19, 13), at(19, 19), at(20, 8), at(20, 12), at(20, 18, 30)},
        BackupSettings());
    EXPECT_EQ(doomed, QStringList({autoName(at(19, 13)), autoName(at(20, 12))}));
}

TEST(AutoBackupRotation, PastTheDailyWindowWeeksAndMonthsKeepOneEach) {
    TempData data;
    BackupSettings settings;
    settings.daily = 1;
    settings.weekly = 1;
    settings.monthly = 1;
    // The 19th and the 20th are in one week and one month.
    const QStringList doomed =
        doomedAmong(data.path(), {at(19, 9), at(19, 19), at(20, 8), at(20, 18)}, settings);
    EXPECT_EQ(doomed, QStringList({autoName(at(19, 9)), autoName(at(19, 19))}));
}

// A mistake made during the day can be undone back to the morning: the
// backup at closing time does not take the place of the one made at the start.
TEST(AutoBackup, TheClosingBackupKeepsTheMorningOne) {
    TempData data;
    FixedClock clock{at(20, 8)};
    {
        TDM dm(data.path(), clock);
        ASSERT_TRUE(dm.connect().ok);
    }
    for (const QDateTime& t : {at(20, 8), at(20, 12), at(20, 18)})
        ASSERT_TRUE(runAutoBackup(data.path(), BackupSettings(), t).ok);
    const QStringList kept =
        QDir(autoBackupFolder(data.path(), BackupSettings())).entryList({"auto-*.jbk"});
    EXPECT_EQ(kept, QStringList({autoName(at(20, 8)), autoName(at(20, 18))}));
}
