/*
 * Checks the pure request helpers of the SMS gateway client: requestBody builds a form body from
 * an account and a message, and accepted judges the gateway's reply text. msgOf isolates the Msg
 * field so each encoding case compares only the bytes of the message, while the field test pins
 * the whole body, including its empty fields, in their fixed order.
 */
#include "sms_request.h"

#include <gtest/gtest.h>

namespace {

QByteArray msgOf(const QString& text) {
    const QByteArray body =
        sms::requestBody({QStringLiteral("1001"), QStringLiteral("user"), QStringLiteral("pw")},
                         {QStringLiteral("13800000001"), text});
    // The Msg value runs from just past "&Msg=" (five characters) to the next "&MTLevel="; with
    // "&Msg=" at 100 and "&MTLevel=" at 107 it takes the two bytes starting at 105.
    const int at = body.indexOf("&Msg=");
    return body.mid(at + 5, body.indexOf("&MTLevel=") - at - 5);
}

TEST(SmsRequest, MessagesGoOutAsPercentEncodedGbkBytes) {
    const struct {
        QString text;
        QByteArray sent;
    } cases[] = {
        {QStringLiteral("房租"), "%B7%BF%D7%E2"},
        {QStringLiteral("a b_c"), "a%20b%5Fc"},
        {QStringLiteral("x&y+z=1"), "x%26y%2Bz%3D1"},
        {QStringLiteral("<\"%>[\\]^`{|}~"), "%3C%22%25%3E%5B%5C%5D%5E%60%7B%7C%7D%7E"},
        {QStringLiteral("!#$'()*,-./:;?@AZaz09"), "!#$'()*,-./:;?@AZaz09"},
        {QStringLiteral("\t\n"), "%09%0A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(msgOf(c.text), c.sent) << c.text.toStdString();
}

TEST(SmsRequest, TheBodyHoldsEveryFieldInOrder) {
    const QByteArray body =
        sms::requestBody({QStringLiteral("1001"), QStringLiteral("张"), QStringLiteral("p&=+")},
                         {QStringLiteral("13800000001"), QStringLiteral("ok")});
    EXPECT_EQ(body, "CorpID=1001&LoginName=%D5%C5&Password=p%26%3D%2B&MD5str=&MsgFormat=1"
                    "&Mobs=13800000001&MmsTitle=&Msg=ok&MTLevel=&SubNumber=&LinkID=");
}

TEST(SmsRequest, OnlyARepliesBeginningWith100IsAccepted) {
    EXPECT_TRUE(sms::accepted(QStringLiteral("100")));
    EXPECT_TRUE(sms::accepted(QStringLiteral("100,12345")));
    EXPECT_FALSE(sms::accepted(QStringLiteral("101")));
    // A leading space fails, so the reply is matched from its first character with no trimming.
    EXPECT_FALSE(sms::accepted(QStringLiteral(" 100")));
    EXPECT_FALSE(sms::accepted(QString()));
}

} // namespace
