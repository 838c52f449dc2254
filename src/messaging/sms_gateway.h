#pragma once

#include "sms_request.h"

#include <QString>
#include <QUrl>

// Where the gateway is and how long a send may wait: login.ini keys sms_url
// (base address, http or https), sms_connect_timeout and sms_read_timeout
// (seconds).
namespace sms {

inline const QString kNoGateway =
    QStringLiteral("没有设置短信网关地址，请在login.ini的[login1]里设置sms_url！");

struct GatewaySettings {
    QUrl base;
    int connectTimeoutMs = 10'000;
    int readTimeoutMs = 30'000;

    // The URL the messages are posted to: the base with the gateway's path.
    QUrl endpoint() const;
};

// The settings of the login.ini file at `path`; a missing or unusable time-out
// keeps its default.
GatewaySettings readGatewaySettings(const QString& loginIniPath);

// One message posted to the gateway; blocks the calling thread until the
// gateway answers or a time-out ends the wait. Never throws: a failed
// exchange (no gateway set, no connection, time-out, HTTP error) gives its
// error text, which does not begin with "100" and so counts as refused.
// Each call uses its own connection, so calls may run on any thread.
QString send(const GatewaySettings& gateway, const Account& account, const Message& message);

} // namespace sms
