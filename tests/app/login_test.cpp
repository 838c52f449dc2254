/*
 * Tests the login service over a fresh data folder with the clock fixed at 2021-03-05 09:30. It
 * covers the built-in system operator, refusal messages, codes that ignore case, rehashing of
 * plain passwords, and open login when no operators exist. It also covers housekeeping on login,
 * password changes, the remembered login code and the command-line sign-in. Operators are flag-9
 * rows of baseinfo, with the password in expand1 and the data right in expand17.
 */
#include "clock.h"
#include "login_service.h"
#include "passwords.h"
#include "tdm.h"
#include "temp_data.h"

#include <gtest/gtest.h>

namespace {

struct LoginTest : ::testing::Test {
    TempData data;
    FixedClock clock{QDateTime(QDate(2021, 3, 5), QTime(9, 30, 0))};
    std::unique_ptr<TDM> dm = std::make_unique<TDM>(data.path(), clock);

    void addOperator(qint64 id, const QString& code, const QVariant& password, const QString& name,
                     bool dataRight = false) {
        // ASSERT_TRUE in this void helper only returns from the helper, so the test carries on
        // after a failed connect.
        ASSERT_TRUE(dm->connect().ok);
        dm->db()->insert("baseinfo", {{"id", id},
                                      {"flag", 9},
                                      {"code", code},
                                      {"expand1", password},
                                      {"name", name},
                                      {"expand17", dataRight}});
    }
};

} // namespace

TEST_F(LoginTest, SystemWithEmptyPasswordAndTheStatusTexts) {
    // Blanks around the code are trimmed, and system signs in with an empty password on a fresh
    // folder and gets the data right.
    const LoginAttempt a = attemptLogin(*dm, " system ", "");
    ASSERT_TRUE(a.outcome.ok) << a.outcome.message.toStdString();
    EXPECT_TRUE(a.reachedDatabase);
    EXPECT_EQ(dm->session().operatorName, "system");
    EXPECT_TRUE(dm->session().mayOperateData());
    EXPECT_EQ(loginStatusTexts(*dm), (QStringList{"当前窗体:", "操作员：system",
                                                  "登录日期：2021-03-05 09:30:00", "服务器："}));
}

TEST_F(LoginTest, RefusalsAndTheirMessages) {
    addOperator(50, "zhang", "secret", "");
    struct Case {
        QString code, password, message;
    };
    // An empty or blank code is asked for again. A wrong password and an unknown code get the same
    // message. The last case puts quotes in both fields and must be refused like any wrong
    // password.
    const Case cases[] = {
        {"", "x", "请选择登录用户!"},
        {"   ", "", "请选择登录用户!"},
        {"zhang", "Secret", "密码错误!"},
        {"nobody", "", "密码错误!"},
        {"zhang' or '1'='1", "' or '1'='1", "密码错误!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attemptLogin(*dm, c.code, c.password).outcome.message, c.message)
            << c.code.toStdString();
    // Typed blanks around the password are trimmed.
    EXPECT_TRUE(attemptLogin(*dm, "zhang", "  secret ").outcome.ok);
}

TEST_F(LoginTest, LoginCodesIgnoreTheCaseOfLatinLetters) {
    addOperator(50, "zhang", "secret", "");
    for (const char* code : {"SYSTEM", "System", "system"})
        EXPECT_TRUE(attemptLogin(*dm, code, "").outcome.ok) << code;
    EXPECT_TRUE(attemptLogin(*dm, "ZHANG", "secret").outcome.ok);
    // Only the code ignores case; the password comparison is exact.
    EXPECT_EQ(attemptLogin(*dm, "ZHANG", "SECRET").outcome.message, "密码错误!");
}

TEST_F(LoginTest, PlainTextPasswordsAreRehashedAtTheirFirstLogin) {
    addOperator(50, "li", "abc", "李会计");
    ASSERT_TRUE(attemptLogin(*dm, "li", "abc").outcome.ok);
    // After the first login expand1 holds a hash instead of abc, and the second login checks abc
    // against that hash.
    const QString stored = dm->db()->scalar("select expand1 from baseinfo where id=50").toString();
    EXPECT_TRUE(passwords::isHash(stored));
    EXPECT_TRUE(attemptLogin(*dm, "li", "abc").outcome.ok);
    // The display name is what the session (and so the log and audits) records.
    EXPECT_EQ(dm->session().operatorName, "李会计");
    EXPECT_FALSE(dm->session().mayOperateData());
}

TEST_F(LoginTest, AnEmptyOperatorListAcceptsAnyoneWithoutRights) {
    ASSERT_TRUE(dm->connect().ok);
    dm->db()->exec("delete from baseinfo where flag=9");
    // With no flag-9 rows any code and password pass, the typed code becomes the operator name,
    // and no rights are given.
    const LoginAttempt a = attemptLogin(*dm, "王五", "whatever");
    EXPECT_TRUE(a.outcome.ok);
    EXPECT_EQ(dm->session().operatorName, "王五");
    EXPECT_TRUE(dm->session().rights.isEmpty());
}

TEST_F(LoginTest, HousekeepingRunsOnEveryAttemptThatReachedTheDatabase) {
    addOperator(50, "zhang", "secret", "");
    // Row 60 has expand10 0 and yskye 99. A failed login still counts it as the one vacant room
    // and resets its yskye to 0.
    dm->db()->exec("insert into baseinfo(id,flag,code,expand10,yskye) values(60,4,'A#1',0,99)");
    const LoginAttempt a = attemptLogin(*dm, "zhang", "wrong");
    EXPECT_FALSE(a.outcome.ok);
    EXPECT_TRUE(a.reachedDatabase);
    EXPECT_EQ(a.counters.vacant, 1);
    EXPECT_EQ(dm->db()->scalar("select yskye from baseinfo where id=60").toDouble(), 0.0);
}

TEST_F(LoginTest, ChangePassword) {
    addOperator(50, "zhang", "", "", true);
    ASSERT_TRUE(attemptLogin(*dm, "zhang", "").outcome.ok);
    EXPECT_EQ(changePassword(*dm, "zhang", "", "new1", "new2").message, "新密码和确认密码不一致!");
    EXPECT_EQ(changePassword(*dm, "zhang", "bad", "new1", "new1").message, "密码错误!");
    // The new password is trimmed, so new1 with blanks around it matches the confirmation new1.
    const Outcome ok = changePassword(*dm, "zhang", "", " new1 ", "new1");
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.message, "密码修改成功!");
    EXPECT_FALSE(attemptLogin(*dm, "zhang", "").outcome.ok);
    EXPECT_TRUE(attemptLogin(*dm, "zhang", "new1").outcome.ok);
    // The code may be typed in another case; an emptied password is no password.
    ASSERT_TRUE(changePassword(*dm, "ZHANG", "new1", "", "").ok);
    EXPECT_EQ(dm->db()->scalar("select expand1 from baseinfo where id=50").toString(), "");
    EXPECT_TRUE(attemptLogin(*dm, "zhang", "").outcome.ok);
    dm->session().rights.clear();
    // With the session's rights cleared, a password change is refused even when the old password
    // is right.
    EXPECT_EQ(changePassword(*dm, "zhang", "", "x", "x").message,
              "你没数据操作权力，不能操作数据！");
}

TEST_F(LoginTest, TheLastCodeIsRemembered) {
    EXPECT_EQ(rememberedLoginCode(*dm), "");
    rememberLoginCode(*dm, "张三");
    // A second TDM on the same folder reads the code back, so it outlives the first TDM object.
    TDM again(data.path(), clock);
    EXPECT_EQ(rememberedLoginCode(again), "张三");
}

TEST_F(LoginTest, TheCommandLineSignsInWithThePasswordAndWithoutHousekeeping) {
    addOperator(50, "zhang", "secret", "张三", true);
    dm->db()->exec("insert into baseinfo(id,flag,code,expand10,yskye) values(60,4,'A#1',0,99)");
    // A wrong password gets the same message as attemptLogin and grants no data right. A correct
    // sign-in runs no housekeeping, so row 60 keeps yskye 99.
    const Outcome wrong = signInOperator(*dm, "zhang", "guess");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message, "密码错误!");
    EXPECT_FALSE(dm->session().mayOperateData());

    ASSERT_TRUE(signInOperator(*dm, "ZHANG", "secret").ok);
    EXPECT_EQ(dm->session().operatorName, "张三");
    EXPECT_TRUE(dm->session().mayOperateData());
    EXPECT_EQ(dm->db()->scalar("select yskye from baseinfo where id=60").toDouble(), 99.0);
}
