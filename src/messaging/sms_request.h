#pragma once

#include <QByteArray>
#include <QString>

// The form the SMS gateway takes: one POST per message, its values
// percent-encoded byte by byte from their GBK text.
namespace sms {

inline const QString kPath = QStringLiteral("/sms/putMt/");
inline const QString kTextFormat = QStringLiteral("1");

// The account is typed in the sending window for each run; the password is
// never stored.
struct Account {
    QString corpId;    // 企业编号
    QString loginName; // 短信帐号
    QString password;  // 密码
};

struct Message {
    QString mobile;
    QString text;
};

// Each byte that is a control, a space, one of "%&+<=>, [\]^_`, {|}~ or DEL,
// or at least 0x80 becomes %XX (upper-case hex); every other byte is kept.
QByteArray percentEncode(const QByteArray& bytes);

// The request body: CorpID, LoginName, Password, MD5str, MsgFormat, Mobs,
// MmsTitle, Msg, MTLevel, SubNumber, LinkID, in that order, each value in
// GBK and percent-encoded.
QByteArray requestBody(const Account& account, const Message& message);

// The gateway accepted the message: its reply begins with "100".
bool accepted(const QString& reply);

} // namespace sms
