/*
 * Stores outgoing messages as rows of one table, which the constructor creates if it is missing.
 * Posting a message also removes the expired ones, in one transaction, and reading returns
 * whatever rows are left.
 */
#include "platform/cloud/embedded/outbox.h"

#include "platform/cloud/embedded/sqlite_database.h"

namespace embedded {

// Without a clock, the time comes from Clock::now.
Outbox::Outbox(std::shared_ptr<SqliteDatabase> database, NowFunction clock)
    : m_database(std::move(database)), m_clock(clock ? std::move(clock) : NowFunction(&Clock::now))
{
    m_database->exec("CREATE TABLE IF NOT EXISTS outbox ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " kind TEXT NOT NULL, recipient TEXT NOT NULL, body TEXT NOT NULL,"
                     " sent_at_micros INTEGER NOT NULL)");
}

qint64 Outbox::nowMicros() const
{
    return cloud::Timestamp::fromDateTime(m_clock()).toMicros();
}

void Outbox::post(const QString &kind, const QString &recipient, const QString &body)
{
    // Read once, so that the cutoff and the stored time agree: a row exactly 86,400 seconds older
    // than the new one is deleted.
    const qint64 now = nowMicros();
    m_database->transaction([&] {
        m_database->prepare("DELETE FROM outbox WHERE sent_at_micros <= ?")
            .bind(1, now - kRetentionSeconds * 1000 * 1000)
            .run();
        m_database->prepare("INSERT INTO outbox (kind, recipient, body, sent_at_micros) VALUES (?, ?, ?, ?)")
            .bind(1, kind)
            .bind(2, recipient)
            .bind(3, body)
            .bind(4, now)
            .run();
    });
}

QList<OutboxMessage> Outbox::messages() const
{
    QList<OutboxMessage> result;
    // Ids rise with each insert, so this order holds even if the clock is set back.
    auto statement = m_database->prepare("SELECT id, kind, recipient, body, sent_at_micros FROM outbox ORDER BY id");
    while (statement.step())
        result.append({statement.int64(0), statement.text(1), statement.text(2), statement.text(3),
                       cloud::Timestamp::fromMicros(statement.int64(4))});
    return result;
}

} // namespace embedded
