#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <functional>

// A one-request-per-connection HTTP server on 127.0.0.1 that answers what the test tells it.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path; // as sent, still percent-encoded
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };
    using Handler = std::function<Answer(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);

    // "http://127.0.0.1:{port}"
    QString base() const;
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
};
