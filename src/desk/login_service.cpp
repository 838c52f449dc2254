/*
 * Signs operators in against the baseinfo rows with flag 9, changes their passwords and keeps the
 * last login code in kvt.ini. attemptLogin and signInOperator share two helpers. findOperator does
 * the look-up and password check, and fillSession writes name, id and rights into the TDM's
 * session. Only attemptLogin reconnects first and runs the login housekeeping. changePassword does
 * the same look-up inside a transaction, so the old password is checked and the new one written
 * together.
 */
#include "login_service.h"

#include "clock.h"
#include "guards.h"
#include "passwords.h"
#include "session.h"
#include "tdm.h"
#include "util/ini_file.h"

namespace {

const QString kWrongPassword = QStringLiteral("密码错误!");

// The operator row of that code whose password matches; plain text found on
// the way is replaced by its hash.
std::optional<Row> findOperator(Database& db, const QString& code, const QString& password) {
    // The code comparison comes from the dialect's sameText. Ordering by id makes the first row
    // with a matching password win when several operators share a code.
    const auto rows =
        db.select(QStringLiteral("select * from baseinfo where flag=9 and ") +
                      db.dialect().sameText(QStringLiteral("code"), QStringLiteral("?")) +
                      QStringLiteral(" order by id"),
                  {code});
    for (const Row& r : rows) {
        const QString stored = r.text("expand1");
        if (!passwords::matches(stored, password))
            continue;
        // A stored password that matches as plain text is rewritten as its hash. An empty stored
        // password is left empty, so it keeps meaning "no password".
        if (!stored.isEmpty() && !passwords::isHash(stored))
            db.update(QStringLiteral("baseinfo"), {{"expand1", passwords::hash(password)}},
                      QStringLiteral("id=?"), {r.integer("id")});
        return r;
    }
    return std::nullopt;
}

void fillSession(Session& s, const Row& op, const QString& typedCode) {
    // An operator row with an empty name shows the typed code instead.
    s.operatorName = op.text("name").isEmpty() ? typedCode : op.text("name");
    s.operatorId = op.integer("id");
    // Rights are cleared first, so a second sign-in never keeps the previous operator's rights.
    // Each column of rightColumns() that is true on the row becomes one right.
    s.rights.clear();
    for (const QString& col : rightColumns())
        if (op.boolean(col))
            s.rights.insert(col);
}

} // namespace

LoginAttempt attemptLogin(TDM& dm, const QString& code, const QString& password) {
    LoginAttempt a;
    const QString trimmedCode = code.trimmed();
    if (trimmedCode.isEmpty()) {
        a.outcome = Outcome::failure(QStringLiteral("请选择登录用户!"));
        return a;
    }
    // On a failed connect, missingDatabase tells the caller whether fw.db was absent rather than
    // unreachable.
    if (Outcome c = dm.connect(); !c) {
        a.outcome = c;
        a.missingDatabase = dm.databaseMissing();
        return a;
    }
    Database& db = *dm.db();
    a.reachedDatabase = true;
    try {
        // With no operator rows at all, any typed code signs in with id 0 and no rights, and the
        // password is not checked.
        if (!db.exists(QStringLiteral("select id from baseinfo where flag=9"))) {
            Session& s = dm.session();
            s.operatorName = trimmedCode;
            s.operatorId = 0;
            s.rights.clear();
        } else if (const auto op = findOperator(db, trimmedCode, password.trimmed())) {
            fillSession(dm.session(), *op, trimmedCode);
        } else {
            a.outcome = Outcome::failure(kWrongPassword);
        }
    } catch (const DbError&) {
        a.outcome = Outcome::failure(QStringLiteral("连接不上数据库!"));
    }
    // Housekeeping runs after every attempt that connected, even after a wrong password or a
    // caught database error.
    a.counters = runLoginHousekeeping(db, dm.settings(), dm.clock().today());
    return a;
}

Outcome signInOperator(TDM& dm, const QString& code, const QString& password) {
    try {
        // There is no shortcut for an empty operator table here: with no flag-9 rows this always
        // ends in the wrong-password message.
        if (const auto op = findOperator(*dm.db(), code.trimmed(), password.trimmed())) {
            fillSession(dm.session(), *op, code.trimmed());
            return Outcome::success();
        }
    } catch (const DbError& e) {
        return Outcome::failure(e.message());
    }
    return Outcome::failure(kWrongPassword);
}

QStringList loginStatusTexts(const TDM& dm) {
    return {QStringLiteral("当前窗体:"), QStringLiteral("操作员：") + dm.session().operatorName,
            QStringLiteral("登录日期：") +
                dm.clock().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            QStringLiteral("服务器：") + dm.settings().login.ip};
}

Outcome changePassword(TDM& dm, const QString& operatorCode, const QString& oldPassword,
                       const QString& newPassword, const QString& confirm) {
    if (Outcome right = guards::mayOperateData(dm.session()); !right)
        return right;
    if (newPassword.trimmed() != confirm.trimmed())
        return Outcome::failure(QStringLiteral("新密码和确认密码不一致!"));
    Database& db = *dm.db();
    try {
        Transaction tx(db);
        const auto op = findOperator(db, operatorCode.trimmed(), oldPassword.trimmed());
        // This return leaves the transaction uncommitted, so nothing is written.
        if (!op)
            return Outcome::failure(kWrongPassword);
        // An emptied password is no password at all, as a new operator starts.
        const QString typed = newPassword.trimmed();
        db.update(QStringLiteral("baseinfo"),
                  {{"expand1", typed.isEmpty() ? QString() : passwords::hash(typed)}},
                  QStringLiteral("id=?"), {op->integer("id")});
        tx.commit();
    } catch (const DbError& e) {
        return Outcome::failure(QStringLiteral("密码修改失败!\n") + e.message());
    }
    return Outcome::success(QStringLiteral("密码修改成功!"));
}

QString rememberedLoginCode(const TDM& dm) {
    return util::readIni(dm.filePath(QStringLiteral("kvt.ini")), QStringLiteral("kvt"),
                         QStringLiteral("code"));
}

void rememberLoginCode(const TDM& dm, const QString& code) {
    util::writeIni(dm.filePath(QStringLiteral("kvt.ini")), QStringLiteral("kvt"),
                   QStringLiteral("code"), code);
}
