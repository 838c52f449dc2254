/*
 * Reads the gateway's address and time-outs from login.ini and posts one message per send. send
 * runs its own event loop under two limits: a connect timer that stops once body bytes have gone
 * out or reply headers arrive, and Qt's transfer time-out for the rest. The result, whether the
 * gateway's answer, a time-out or a network error, becomes one answer text.
 */
#include "sms_gateway.h"

#include "util/ini_file.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace sms {

namespace {

const QString kSection = QStringLiteral("login1");

// Seconds in the file become milliseconds: "15" gives 15000, while empty, non-numeric, zero or
// negative values keep fallbackMs.
int secondsSetting(const QString& file, const char* key, int fallbackMs) {
    bool ok = false;
    const int seconds = util::readIni(file, kSection, QLatin1String(key)).trimmed().toInt(&ok);
    return ok && seconds > 0 ? seconds * 1000 : fallbackMs;
}

// Dividing by 1000.0 keeps fractions: 2500 ms shows as 2.5 seconds.
QString timeoutText(const char* what, int ms) {
    return QStringLiteral("短信网关%1超时（%2秒）").arg(QString::fromUtf8(what)).arg(ms / 1000.0);
}

} // namespace

// Trailing slashes are cut first, so a base path ending in one or more slashes gives the same URL
// as one without.
QUrl GatewaySettings::endpoint() const {
    QUrl url = base;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + kPath);
    return url;
}

GatewaySettings readGatewaySettings(const QString& loginIniPath) {
    GatewaySettings g;
    g.base = QUrl(util::readIni(loginIniPath, kSection, QStringLiteral("sms_url")).trimmed());
    g.connectTimeoutMs = secondsSetting(loginIniPath, "sms_connect_timeout", g.connectTimeoutMs);
    g.readTimeoutMs = secondsSetting(loginIniPath, "sms_read_timeout", g.readTimeoutMs);
    return g;
}

QString send(const GatewaySettings& gateway, const Account& account, const Message& message) {
    const QUrl url = gateway.endpoint();
    // Without a valid base, a host and an http or https scheme, kNoGateway comes back and nothing
    // is sent.
    if (!gateway.base.isValid() || gateway.base.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return kNoGateway;

    // A manager local to the call gives each send its own connection and cookies; the cookie jar
    // is parented to it.
    QNetworkAccessManager manager;
    manager.setCookieJar(new QNetworkCookieJar(&manager));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(gateway.readTimeoutMs);

    QNetworkReply* reply = manager.post(request, requestBody(account, message));
    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    bool connectTimedOut = false;
    // The flag is set before the abort, so the answer names the connect time-out rather than the
    // cancel error the abort causes.
    QObject::connect(&connectTimer, &QTimer::timeout, &loop, [&] {
        connectTimedOut = true;
        reply->abort();
    });
    // Once the body has gone out or an answer has begun, only the read time-out applies.
    const auto connected = [&] { connectTimer.stop(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64) {
        if (sent > 0)
            connected();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, connected);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start(gateway.connectTimeoutMs);
    // A reply already finished has already emitted finished, and the loop would then wait with
    // nothing to end it.
    if (!reply->isFinished())
        loop.exec();

    QString answer;
    if (connectTimedOut)
        answer = timeoutText("连接", gateway.connectTimeoutMs);
    else if (reply->error() == QNetworkReply::OperationCanceledError ||
             reply->error() == QNetworkReply::TimeoutError)
        answer = timeoutText("应答", gateway.readTimeoutMs);
    else if (reply->error() != QNetworkReply::NoError)
        answer = reply->errorString();
    else
        answer = QString::fromUtf8(reply->readAll());
    // The reply is deleted before the manager that made it goes out of scope.
    delete reply;
    return answer;
}

} // namespace sms
