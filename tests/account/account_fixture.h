#pragma once

#include "platform/auth/auth.h"
#include "platform/cloud/database.h"
#include "platform/storage/storage.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace embedded {
class AuthAccounts;
class EmbeddedBackend;
class SqliteDatabase;
} // namespace embedded

// The embedded backend (documents, accounts, storage in a temporary folder) behind observers
// that write every committed write, storage removal and sensitive account call into one
// journal, in the order they happen. Seeding goes around the observers.
class AccountFixture
{
public:
    static const QString kEmail;
    static const QString kPassword;

    AccountFixture();
    ~AccountFixture();

    // The account used by the tests; returns its uid.
    QString createAccount(bool withPhone = false);
    void signIn();
    void advance(qint64 seconds);

    cloud::Database database() const { return cloud::Database(m_observed); }
    storage::Storage storage() const { return m_storage; }
    auth::Auth &auth() const { return *m_auth; }
    const std::shared_ptr<embedded::AuthAccounts> &accounts() const { return m_accounts; }
    const std::shared_ptr<embedded::EmbeddedBackend> &documents() const { return m_documents; }
    QString storageRoot() const { return m_dir.path(); }

    void seed(const QString &path, const cloud::ValueMap &data);
    // In batches, for large sets.
    void seedMany(const QList<std::pair<QString, cloud::ValueMap>> &documents);
    bool exists(const QString &path) const;

    // From now on, database reads of paths starting with prefix never answer.
    void hangReads(const QString &prefix);
    // The commit after the next `commits` ones fails, writing nothing, as when the program is
    // stopped before the store has it; the ones after it pass again.
    void failCommitAfter(int commits);

    const QStringList &journal() const { return *m_journal; }
    const QList<qsizetype> &commitSizes() const { return *m_commitSizes; }
    void clearJournal();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<QDateTime> m_now;
    std::shared_ptr<QStringList> m_journal;
    std::shared_ptr<QList<qsizetype>> m_commitSizes;
    std::shared_ptr<QString> m_hangPrefix;
    std::shared_ptr<int> m_commitsBeforeFailure;
    std::shared_ptr<embedded::SqliteDatabase> m_sqlite;
    std::shared_ptr<embedded::AuthAccounts> m_accounts;
    std::shared_ptr<embedded::EmbeddedBackend> m_documents;
    std::shared_ptr<cloud::Backend> m_observed;
    storage::Storage m_storage;
    std::unique_ptr<auth::Auth> m_auth;
};
