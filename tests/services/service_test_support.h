/*
 * Gives service tests a throwaway database and a way to log what a stream emits. ServiceDatabase
 * sends its calls through a GatedBackend over in-memory SQLite, so a test can pause reads while it
 * writes; Recorder listens from construction on and keeps what arrives.
 */
#pragma once

#include "services/gated_backend.h"

#include "platform/cloud/database.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/state/error_text.h"
#include "platform/stream.h"
#include "support/await_task.h"

#include <QList>
#include <QStringList>
#include <exception>
#include <memory>

namespace test {

// A fresh in-memory database behind a backend whose reads the test can hold back.
struct ServiceDatabase
{
    // Declared before database, because members initialise in declaration order and database is
    // built from this pointer.
    std::shared_ptr<GatedBackend> backend;
    cloud::Database database;

    ServiceDatabase()
        : backend(std::make_shared<GatedBackend>(
            embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:"))))),
          database(backend)
    {}

    void put(const QString &path, const cloud::ValueMap &data) const { await(database.doc(path).set(data)); }
    void patch(const QString &path, const cloud::ValueMap &fields) const { await(database.doc(path).update(fields)); }
    cloud::DocumentSnapshot read(const QString &path) const { return await(database.doc(path).get()); }
};

// Every emission of a stream, values and failures in one log, in arrival order.
template<typename T>
class Recorder
{
public:
    // Both callbacks capture this, so a Recorder has to stay at the same address while its
    // subscription lives.
    explicit Recorder(const Stream<T> &stream)
    {
        m_subscription = stream.listen(
            [this](const T &value) {
                values.append(value);
                log.append(QStringLiteral("data"));
            },
            [this](std::exception_ptr failure) {
                errors.append(state::errorText(failure));
                log.append(QStringLiteral("error"));
            });
    }
    void cancel() { m_subscription.cancel(); }

    QList<T> values;
    QStringList errors;
    QStringList log;

private:
    Subscription m_subscription;
};

// The parse result is dereferenced directly, so the text has to be valid RFC 3339.
inline cloud::Timestamp at(const char *rfc3339)
{
    return *cloud::Timestamp::fromRfc3339(QString::fromLatin1(rfc3339));
}

} // namespace test
