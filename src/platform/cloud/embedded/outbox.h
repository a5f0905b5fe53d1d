#pragma once

#include "platform/clock.h"
#include "platform/cloud/timestamp.h"

#include <QList>
#include <QString>
#include <memory>

namespace embedded {

class SqliteDatabase;

// What the embedded services would have sent by e-mail or WhatsApp: kept in the local
// database for a day so that the admin tool can show it.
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
    static constexpr qint64 kRetentionSeconds = 24 * 60 * 60;

    explicit Outbox(std::shared_ptr<SqliteDatabase> database, NowFunction clock = {});

    // Also forgets the messages older than kRetentionSeconds (a read takes no write lock, so
    // reading forgets nothing).
    void post(const QString &kind, const QString &recipient, const QString &body);
    QList<OutboxMessage> messages() const; // oldest first

private:
    qint64 nowMicros() const;

    std::shared_ptr<SqliteDatabase> m_database;
    NowFunction m_clock;
};

} // namespace embedded
