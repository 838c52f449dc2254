/*
 * Builds the gateway's form body for one message: each value is turned into GBK bytes,
 * percent-encoded and joined as name=value pairs with '&'. accepted only checks the reply's
 * prefix.
 */
#include "sms_request.h"

#include "gbk_text.h"

namespace sms {

namespace {

bool needsEscape(unsigned char b) {
    if (b <= 0x20 || b >= 0x7F)
        return true;
    if (b >= 0x5B && b <= 0x60)
        return true;
    if (b >= 0x7B)
        return true;
    switch (b) {
    case '"':
    case '%':
    case '&':
    case '+':
    case '<':
    case '=':
    case '>':
        return true;
    default:
        return false;
    }
}

QByteArray field(const QString& value) {
    return percentEncode(gbk::encode(value));
}

} // namespace

QByteArray percentEncode(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (needsEscape(b)) {
            out.append('%');
            // The high and low nibbles index the upper-case table: byte 0xC4 becomes %C4, and a
            // space (0x20) becomes %20.
            out.append(hex[b >> 4]);
            out.append(hex[b & 0x0F]);
        } else {
            out.append(c);
        }
    }
    return out;
}

QByteArray requestBody(const Account& account, const Message& message) {
    // Empty QStrings still produce their pair, so an unused field goes out as the name and '='
    // with nothing after it.
    const std::pair<const char*, QString> fields[] = {
        {"CorpID", account.corpId},
        {"LoginName", account.loginName},
        {"Password", account.password},
        {"MD5str", {}},
        {"MsgFormat", kTextFormat},
        {"Mobs", message.mobile},
        {"MmsTitle", {}},
        {"Msg", message.text},
        {"MTLevel", {}},
        {"SubNumber", {}},
        {"LinkID", {}},
    };
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // The '&' goes before every pair but the first; names are never empty, so the body is no
        // longer empty after the first pass.
        if (!body.isEmpty())
            body.append('&');
        body.append(name).append('=').append(field(value));
    }
    return body;
}

bool accepted(const QString& reply) {
    // Only the prefix is compared, so any reply starting with those three characters counts,
    // whatever follows.
    return reply.startsWith(QLatin1String("100"));
}

} // namespace sms
