#pragma once

#include "platform/cloud/timestamp.h"

#include <QList>
#include <QString>
#include <memory>

namespace embedded {

class SqliteDatabase;

// What the embedded services would have sent by e-mail or WhatsApp: kept in the local
// database so that the admin tool can show it.
struct OutboxMessage
{
    qint64 id = 0;
    QString kind; // "password-reset", "whatsapp-code"
    QString recipient;
    QString body;
    cloud::Timestamp sentAt;
};

class Outbox
{
public:
    explicit Outbox(std::shared_ptr<SqliteDatabase> database);

    void post(const QString &kind, const QString &recipient, const QString &body);
    QList<OutboxMessage> messages() const; // oldest first

private:
    std::shared_ptr<SqliteDatabase> m_database;
};

} // namespace embedded
