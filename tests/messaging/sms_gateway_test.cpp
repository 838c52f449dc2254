/*
 * Checks sms::send against a FakeGateway on localhost. The tests cover the posted form, replies
 * passed through verbatim, a redirect, a read timeout, a closed port, a missing or non-HTTP base,
 * and HTTPS with the test certificate. The last test reads the gateway settings from login.ini.
 */
#include "fake_gateway.h"
#include "sms_gateway.h"
#include "temp_data.h"
#include "util/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QSslSocket>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The password holds &, = and +, which the form has to escape for the value to survive.
const sms::Account kAccount{QStringLiteral("1001"), QStringLiteral("landlord"),
                            QStringLiteral("a&b=c+d")};
const sms::Message kRent{QStringLiteral("13800000001"), QStringLiteral("房租")};

struct SmsGateway : ::testing::Test {
    FakeGateway fake;
    sms::GatewaySettings settings() {
        sms::GatewaySettings g;
        g.base = fake.base();
        // Two-second timeouts keep a broken test from hanging for long.
        g.connectTimeoutMs = 2000;
        g.readTimeoutMs = 2000;
        return g;
    }
};

TEST_F(SmsGateway, PostsTheFormAndReturnsTheReply) {
    fake.answer("100");
    const QString reply = sms::send(settings(), kAccount, kRent);
    EXPECT_EQ(reply, "100");
    EXPECT_EQ(fake.lastPath(), "/sms/putMt/");
    EXPECT_EQ(fake.lastContentType(), "application/x-www-form-urlencoded");
    // The message appears percent-encoded between & separators.
    EXPECT_TRUE(fake.lastBody().contains("&Msg=%B7%BF%D7%E2&"));
    // A password with the form's own characters arrives intact after decoding.
    QByteArray form = fake.lastBody();
    // The form body is ASCII once percent-encoded, so reading it as Latin-1 loses nothing.
    QUrlQuery query(QString::fromLatin1(form));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Password"), QUrl::FullyDecoded),
              QStringLiteral("a&b=c+d"));
}

TEST_F(SmsGateway, ARefusalIsReturnedAsTheGatewaySaysIt) {
    fake.answer("-2");
    const QString reply = sms::send(settings(), kAccount, kRent);
    EXPECT_EQ(reply, "-2");
    // A refusal code comes back unchanged, and accepted() rejects it.
    EXPECT_FALSE(sms::accepted(reply));
}

TEST_F(SmsGateway, FollowsARedirect) {
    fake.setMode(FakeGateway::Mode::Redirect);
    EXPECT_EQ(sms::send(settings(), kAccount, kRent), "100");
    // The request was repeated at the redirect target, and the fake's default reply "100" came
    // back.
    EXPECT_EQ(fake.lastPath(), "/moved/sms/putMt/");
}

TEST_F(SmsGateway, ASilentGatewayTimesOut) {
    fake.setMode(FakeGateway::Mode::Silent);
    sms::GatewaySettings g = settings();
    // 300 ms, well under the fixture's 2000, so the silent fake times out quickly.
    g.readTimeoutMs = 300;
    const QString reply = sms::send(g, kAccount, kRent);
    EXPECT_FALSE(sms::accepted(reply));
    EXPECT_TRUE(reply.contains(QStringLiteral("超时"))) << reply.toStdString();
    // The request did arrive; only the answer was missing.
    EXPECT_EQ(fake.requests(), 1);
}

TEST_F(SmsGateway, AGatewayThatIsDownGivesTheConnectionError) {
    sms::GatewaySettings g = settings();
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    // The port was free a moment ago and is closed next, so nothing listens on it.
    g.base = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    const QString reply = sms::send(g, kAccount, kRent);
    EXPECT_FALSE(reply.isEmpty());
    EXPECT_FALSE(sms::accepted(reply));
}

TEST_F(SmsGateway, NoGatewaySetIsRefusedWithoutSending) {
    sms::GatewaySettings g;
    // An empty base and a non-HTTP scheme both give kNoGateway.
    EXPECT_EQ(sms::send(g, kAccount, kRent), sms::kNoGateway);
    g.base = QUrl(QStringLiteral("ftp://127.0.0.1/"));
    EXPECT_EQ(sms::send(g, kAccount, kRent), sms::kNoGateway);
}

TEST(SmsGatewayTls, AnHttpsGatewayWorks) {
    // Fails outright rather than skipping when Qt has no TLS support.
    ASSERT_TRUE(QSslSocket::supportsSsl());
    // Trust is added before the fake is built and before the send.
    FakeGateway::tlsTrust();
    FakeGateway fake(true);
    sms::GatewaySettings g;
    g.base = fake.base();
    EXPECT_EQ(sms::send(g, kAccount, kRent), "100");
    EXPECT_TRUE(fake.lastBody().contains("&Msg=%B7%BF%D7%E2&"));
}

TEST(SmsGatewaySettings, ReadFromLoginIni) {
    TempData data;
    const QString ini = QDir(data.path()).filePath(QStringLiteral("login.ini"));
    sms::GatewaySettings defaults = sms::readGatewaySettings(ini);
    EXPECT_TRUE(defaults.base.isEmpty());
    // These are the defaults when the file holds no values: no base, a 10 s connect timeout and a
    // 30 s read timeout.
    EXPECT_EQ(defaults.connectTimeoutMs, 10000);
    EXPECT_EQ(defaults.readTimeoutMs, 30000);
    util::writeIni(ini, QStringLiteral("login1"), QStringLiteral("sms_url"),
                   QStringLiteral("https://sms.example.cn/api/"));
    util::writeIni(ini, QStringLiteral("login1"), QStringLiteral("sms_connect_timeout"),
                   QStringLiteral("3"));
    util::writeIni(ini, QStringLiteral("login1"), QStringLiteral("sms_read_timeout"),
                   QStringLiteral("abc"));
    const sms::GatewaySettings g = sms::readGatewaySettings(ini);
    // The endpoint path is appended to the base URL.
    EXPECT_EQ(g.endpoint().toString(), "https://sms.example.cn/api/sms/putMt/");
    EXPECT_EQ(g.connectTimeoutMs, 3000);
    // Timeouts are read in seconds, so 3 becomes 3000 ms; a non-numeric value keeps the default.
    EXPECT_EQ(g.readTimeoutMs, 30000);
}

} // namespace
