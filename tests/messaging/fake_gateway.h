#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>
#include <memory>

// An HTTP server on 127.0.0.1 that records each request and answers it with
// a fixed body; it is serviced by the event loop of the thread that sends, so
// a blocking send in a test reaches it without a second thread.
class FakeGateway : public QObject {
public:
    enum class Mode { Answer, Silent, Redirect };

    // With `tls` it speaks HTTPS with the self-signed certificate of
    // tests/messaging/tls (for 127.0.0.1), which tlsTrust() makes trusted.
    explicit FakeGateway(bool tls = false);
    static void tlsTrust();
    QUrl base() const;
    void answer(QByteArray body) { reply_ = std::move(body); }
    void setMode(Mode mode) { mode_ = mode; }

    QByteArray lastPath() const { return path_; }
    QByteArray lastContentType() const { return contentType_; }
    QByteArray lastBody() const { return body_; }
    int requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QByteArray reply_ = "100";
    Mode mode_ = Mode::Answer;
    QByteArray path_;
    QByteArray contentType_;
    QByteArray body_;
    int requests_ = 0;
};
