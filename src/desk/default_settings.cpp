/*
 * Writes the starting settings of a new data folder: one cs row in the database and the login1 and
 * Ffield sections of the two ini files. Every key is written out with a value, empty or "0",
 * rather than left absent.
 */
#include "default_settings.h"

#include "database.h"
#include "util/ini_file.h"

#include <QDir>

namespace {

const QString kHeadOffice = QStringLiteral("总公司");
const QString kOff = QStringLiteral("0");

// Sets ip and www empty, glc to the head-office name, and six switch keys to "0".
util::IniValues loginDefaults() {
    util::IniValues values{{"ip", QString()}, {"glc", kHeadOffice}};
    for (const char* key : {"qxcb", "ts_dy1", "is_sb", "is_dz", "fyx_sf", "is_sdbl"})
        values.append({QLatin1String(key), kOff});
    values.append({"www", QString()});
    return values;
}

// An empty name leaves the built-in caption in place.
util::IniValues fieldsDefaults() {
    // The list comes to 37 keys: 3 named ones, field1 to field6, 4 fixed ones, yjname1 to yjname4
    // and sb1 to sb20. All of them are empty.
    QStringList keys = {"dx3", "field0", "field01"};
    for (int i = 1; i <= 6; ++i)
        keys << QStringLiteral("field%1").arg(i);
    keys << "rs"
         << "ls"
         << "db"
         << "mq";
    for (int i = 1; i <= 4; ++i)
        keys << QStringLiteral("yjname%1").arg(i);
    for (int i = 1; i <= 20; ++i)
        keys << QStringLiteral("sb%1").arg(i);
    util::IniValues values;
    for (const QString& key : keys)
        values.append({key, QString()});
    return values;
}

void writeDefaults(const QString& file, const QString& section, const util::IniValues& values) {
    // A failed write becomes a DbError whose text ends with the file path.
    if (!util::writeIniKeys(file, section, values, true))
        throw DbError((util::kIniWriteError + QStringLiteral(" %1")).arg(file));
}

} // namespace

void seedDefaultCs(Database& db) {
    // Any existing cs row leaves the table untouched.
    if (db.exists(QStringLiteral("select * from cs")))
        return;
    QVariantMap row{{"comp", QString()},
                    {"lxdh", QString()},
                    {"mrjz", -1},
                    {"rs", QStringLiteral("5")},
                    {"mq", QStringLiteral("60")},
                    {"ismoney", false},
                    {"md1", 0},
                    {"md2", 0},
                    {"md3", false},
                    {"dd3", false},
                    {"iscb", false},
                    {"iszc", false}};
    // The ten price columns are stored as the text "0", not as a number.
    for (const char* price : {"ls", "df", "rs2", "ls2", "df2", "mq2", "rs3", "ls3", "df3", "mq3"})
        row.insert(QLatin1String(price), QStringLiteral("0"));
    db.insert(QStringLiteral("cs"), row);
}

void writeDefaultIniFiles(const QString& folder) {
    writeDefaults(QDir(folder).filePath(QStringLiteral("login.ini")), QStringLiteral("login1"),
                  loginDefaults());
    writeDefaults(QDir(folder).filePath(QStringLiteral("fields.ini")), QStringLiteral("Ffield"),
                  fieldsDefaults());
}
