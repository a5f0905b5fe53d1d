#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

// A stand-in for Cloud Storage for Firebase on 127.0.0.1 that speaks the part of its REST
// protocol the application uses: media upload (a new download token per upload, as the
// service does), metadata, download with a token, deletion. Objects live in memory.
class StorageTestServer : public QObject
{
    Q_OBJECT
public:
    explicit StorageTestServer(QObject *parent = nullptr);

    bool listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }

private:
    struct Object
    {
        QByteArray content;
        QByteArray contentType;
        QString token;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
    };

    void accept();
    void serve(QTcpSocket *socket);
    Response answer(const Request &request);
    QByteArray metadataOf(const QString &bucket, const QString &name, const Object &object) const;

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QHash<QString, Object> m_objects; // by "bucket/name"
};
