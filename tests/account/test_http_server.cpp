/*
 * Answers HTTP requests on the loopback interface from inside the test's own event loop, so that
 * loop must run for anything to be served. Each new connection goes to serve(), which gathers
 * bytes until the request head is complete, records the request, asks the handler for an answer
 * and sends it after the requested delay.
 */
#include "account/test_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    // No port is given, so the system picks a free one; base() reads it back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

QString TestHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    // The head may arrive in several pieces, so the buffer is shared by successive readyRead
    // calls.
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
        received->append(socket->readAll());
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = received->left(end).split('\n');
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        received->clear();
        m_requests.append(request);
        // The request is already recorded here, so a handler can find it in requests().
        const Answer answer = m_handler ? m_handler(request) : Answer{404, QByteArray("{}"), 0};
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(answer.delayMs, socket, [guarded, answer] {
            if (!guarded)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " Test\r\n";
            reply += "Content-Type: application/json; charset=utf-8\r\n";
            reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
            reply += "Connection: close\r\n\r\n";
            reply += answer.body;
            guarded->write(reply);
            // Closes only after the pending bytes are written.
            guarded->disconnectFromHost();
        });
    });
}
