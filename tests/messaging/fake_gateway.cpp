/*
 * Serves the tests' HTTP requests on a localhost port, over plain TCP or TLS. Each accepted
 * socket's bytes collect in its "buffer" property until the header and the Content-Length body
 * have all arrived. serve() then records the path, content type and body, counts the request and
 * answers according to the mode: the fixed reply, nothing at all, or a 307 to a /moved path. Every
 * answer closes the connection, so each request arrives on a new socket.
 */
#include "fake_gateway.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>

namespace {

QByteArray tlsFile(const char* name) {
    QFile f(QStringLiteral(LQS_TLS_DIR "/") + QLatin1String(name));
    // A file that cannot be opened yields an empty array rather than an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void FakeGateway::tlsTrust() {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.addCaCertificates(QSslCertificate::fromData(tlsFile("gateway.crt")));
    // Changes the process-wide default, so client sockets created afterwards trust the gateway's
    // certificate.
    QSslConfiguration::setDefaultConfiguration(c);
}

FakeGateway::FakeGateway(bool tls) : tls_(tls) {
    if (tls) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(tlsFile("gateway.crt")));
        c.setPrivateKey(QSslKey(tlsFile("gateway.key"), QSsl::Rsa));
        server->setSslConfiguration(c);
        server_ = std::move(server);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    // No port is given, so the system picks a free one, which base() reports.
    server_->listen(QHostAddress::LocalHost);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            // Bytes that arrived before readyRead was connected raise no signal for this slot, so
            // they are served now.
            if (socket->bytesAvailable() > 0)
                serve(socket);
        }
    });
}

QUrl FakeGateway::base() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(server_->serverPort()));
}

void FakeGateway::serve(QTcpSocket* socket) {
    QByteArray buffered = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffered);
    const int headerEnd = buffered.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray head = buffered.left(headerEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toLongLong();
        if (l.toLower().startsWith("content-type:"))
            contentType_ = l.mid(13).trimmed();
    }
    // Waits for the full body: with the header ending at 100 and a length of 20, 124 bytes are
    // needed.
    if (buffered.size() < headerEnd + 4 + length)
        return;
    // The second space-separated token of the request line, e.g. /sms/putMt/ from "POST
    // /sms/putMt/ HTTP/1.1".
    path_ = head.split(' ').value(1);
    body_ = buffered.mid(headerEnd + 4, length);
    ++requests_;
    socket->setProperty("buffer", QByteArray());
    // Silent records the request but never answers and leaves the socket open, so the client has
    // to time out.
    if (mode_ == Mode::Silent)
        return;
    // Only the first request is redirected; the repeated request at /moved... gets the normal
    // answer.
    if (mode_ == Mode::Redirect && !path_.startsWith("/moved")) {
        socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: /moved" + path_ +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                  QByteArray::number(reply_.size()) + "\r\nConnection: close\r\n\r\n" + reply_);
    socket->disconnectFromHost();
}
