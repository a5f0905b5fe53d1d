#pragma once

#include "platform/auth/auth.h"
#include "platform/cloud/database.h"
#include "platform/state/cells.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QTemporaryDir>
#include <memory>

namespace embedded {
struct OutboxMessage;
class AuthAccounts;
class EmbeddedBackend;
class SqliteDatabase;
} // namespace embedded

// The application's defaults (database, authentication, storage, the database's web
// interface) on one in-memory embedded backend for the whole test process, and a fake
// application clock. Accounts and documents of one test do not meet those of another
// because every test makes its own.
class ProviderFixture
{
public:
    static const QString kPassword;

    // In memory, or in a file as the application keeps it (its queries then read on a thread
    // of their own).
    enum class Store { InMemory, InFile };
    explicit ProviderFixture(Store store = Store::InMemory);
    ~ProviderFixture();

    QString createAccount(const QString &email);
    void signIn(const QString &email);
    void signOut();

    // users/{uid} with the given type and a createdAt.
    void seedProfile(const QString &uid, const QString &userType);
    // A salon of the owner with its required keys, the given ones added; returns its id.
    QString seedSalon(const QString &ownerUid, const cloud::ValueMap &fields = {});
    void put(const QString &path, const cloud::ValueMap &data);
    void patch(const QString &path, const cloud::ValueMap &fields);

    cloud::Database database() const;
    // What the embedded services sent (reset e-mails, WhatsApp codes), oldest first.
    QList<embedded::OutboxMessage> outbox() const;
    auth::Auth &auth() const { return *m_auth; }

    // The application clock reads this instant from now on.
    static void setNow(const QDateTime &now);
    static void restoreClock();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<embedded::SqliteDatabase> m_sqlite;
    std::shared_ptr<embedded::AuthAccounts> m_accounts;
    std::shared_ptr<embedded::EmbeddedBackend> m_documents;
    std::shared_ptr<auth::Auth> m_auth;
};

// Lets queued deliveries and the deferred drops of unwatched cells happen.
inline void settle()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

QString uniqueName(const QString &prefix);
