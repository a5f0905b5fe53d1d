#include "platform/cloud/embedded/outbox.h"

#include "platform/cloud/embedded/sqlite_database.h"

namespace embedded {

Outbox::Outbox(std::shared_ptr<SqliteDatabase> database) : m_database(std::move(database))
{
    m_database->exec("CREATE TABLE IF NOT EXISTS outbox ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " kind TEXT NOT NULL, recipient TEXT NOT NULL, body TEXT NOT NULL,"
                     " sent_at_micros INTEGER NOT NULL)");
}

void Outbox::post(const QString &kind, const QString &recipient, const QString &body)
{
    m_database->prepare("INSERT INTO outbox (kind, recipient, body, sent_at_micros) VALUES (?, ?, ?, ?)")
        .bind(1, kind)
        .bind(2, recipient)
        .bind(3, body)
        .bind(4, cloud::Timestamp::now().toMicros())
        .run();
}

QList<OutboxMessage> Outbox::messages() const
{
    QList<OutboxMessage> result;
    auto statement = m_database->prepare("SELECT id, kind, recipient, body, sent_at_micros FROM outbox ORDER BY id");
    while (statement.step())
        result.append({statement.int64(0), statement.text(1), statement.text(2), statement.text(3),
                       cloud::Timestamp::fromMicros(statement.int64(4))});
    return result;
}

} // namespace embedded
