/*
 * Reads the [database] section of login.ini into a ServerAddress and turns one into a libpq
 * connection text. readServerAddress settles the engine first: no engine or sqlite gives no
 * address, postgresql gives a filled one, and any other value throws. folderServer only points it
 * at a data folder's login.ini. conninfo passes each non-empty field through quoted.
 */
#include "server_address.h"

#include "db_error.h"
#include "util/ini_file.h"

#include <QDir>

namespace {

const QString kSection = QStringLiteral("database");

// Backslashes are doubled before quotes are escaped, because the other order would double the
// backslash added for each quote. Example: a'b becomes 'a\'b'.
QString quoted(const QString& value) {
    QString out = value;
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    out.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

QString ServerAddress::conninfo() const {
    QStringList parts;
    // Empty fields are left out of the text, so libpq falls back to its own default for that
    // setting.
    auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + quoted(value);
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("passfile", passFile);
    return parts.join(QLatin1Char(' '));
}

std::optional<ServerAddress> readServerAddress(const QString& loginIni) {
    auto read = [&loginIni](const char* key) {
        return util::readIni(loginIni, kSection, QLatin1String(key)).trimmed();
    };
    // Lowercased, so "PostgreSQL" and "postgresql" are the same engine.
    const QString engine = read("engine").toLower();
    if (engine.isEmpty() || engine == QLatin1String("sqlite"))
        return std::nullopt;
    if (engine != QLatin1String("postgresql"))
        throw DbError(QStringLiteral("login.ini [database] engine=%1 不是可用的数据库类型"
                                     "（可用: sqlite、postgresql）")
                          .arg(engine));
    // Checked before any other key, so a password line is refused even when the database name is
    // missing too. The value is trimmed, so a password line of blanks counts as absent.
    if (!read("password").isEmpty())
        throw DbError(
            QStringLiteral("login.ini 中不能写数据库密码: 请删去 password 一行，"
                           "改用环境变量 PGPASSWORD 或只有本人可读的密码文件 (passfile)"));
    // Aggregate order follows the struct: host, port, database, user, passFile.
    ServerAddress a{read("host"), read("port"), read("database"), read("user"), read("passfile")};
    if (a.database.isEmpty())
        throw DbError(QStringLiteral("login.ini [database] 没有写数据库名 (database=)"));
    return a;
}

std::optional<ServerAddress> folderServer(const QString& dataFolder) {
    return readServerAddress(QDir(dataFolder).filePath(QStringLiteral("login.ini")));
}
