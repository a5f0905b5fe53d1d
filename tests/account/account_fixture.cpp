/*
 * Builds the embedded document, account and storage backends for a test and puts an observer in
 * front of each, which forwards the calls and notes the interesting ones. The fixture and its
 * observers share the journal, the commit sizes, the hang prefix and the failure counter through
 * shared pointers, so a test can read and change them while the service is at work. Seeding and
 * exists() use the document backend behind the observer and are neither recorded, delayed nor
 * failed. Accounts and Auth read one clock, which advance() moves.
 */
#include "account/account_fixture.h"

#include "support/await_task.h"
#include "support/unanswered_read.h"

#include "platform/auth/auth_backend.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/storage/embedded/local_storage.h"

namespace {

using Journal = std::shared_ptr<QStringList>;

// Adds behaviour to two calls: getDocument() can be made to hang, and commit() is recorded and can
// be made to fail. The rest goes straight to the inner backend, so queries, counts and listeners
// work as usual even while reads hang.
class ObservedBackend : public cloud::Backend
{
public:
    ObservedBackend(std::shared_ptr<cloud::Backend> inner, Journal journal, std::shared_ptr<QList<qsizetype>> sizes,
                    std::shared_ptr<QString> hangPrefix, std::shared_ptr<int> commitsBeforeFailure)
        : m_inner(std::move(inner)), m_journal(std::move(journal)), m_sizes(std::move(sizes)),
          m_hangPrefix(std::move(hangPrefix)), m_commitsBeforeFailure(std::move(commitsBeforeFailure))
    {}

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction,
                                                                std::stop_token stop) override
    {
        // The test for an empty prefix is needed because every path starts with the empty string;
        // without it all reads would hang by default.
        if (!m_hangPrefix->isEmpty() && path.startsWith(*m_hangPrefix)) {
            co_await test::unansweredRead(std::move(stop));
            co_return std::nullopt;
        }
        const auto document = co_await m_inner->getDocument(path, transaction, stop);
        co_return document;
    }
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction) override
    {
        return m_inner->runQuery(std::move(query), transaction);
    }
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override { return m_inner->runCount(std::move(query)); }
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write> writes, TransactionId transaction) override
    {
        // The counter is -1 when no failure is armed, 0 when this commit has to fail, and above 0
        // while commits may still pass. With 2, two commits bring it to 1 and 0, the third throws
        // and sets it to -1, and the fourth passes. The throw comes before anything is recorded or
        // written, and the caller meets it when awaiting the task.
        if (*m_commitsBeforeFailure == 0) {
            *m_commitsBeforeFailure = -1;
            throw cloud::CloudError(cloud::ErrorCode::Unavailable, QStringLiteral("The program was stopped"));
        }
        if (*m_commitsBeforeFailure > 0)
            --*m_commitsBeforeFailure;
        // Paths and size are noted before the inner commit, because the list is moved into it
        // afterwards.
        for (const cloud::Write &write : writes)
            m_journal->append(
                (write.kind == cloud::Write::Kind::Delete ? QStringLiteral("delete ") : QStringLiteral("write "))
                + write.path);
        m_sizes->append(writes.size());
        auto committing = m_inner->commit(std::move(writes), transaction);
        const cloud::Timestamp committed = co_await std::move(committing);
        co_return committed;
    }
    QCoro::Task<TransactionId> beginTransaction() override { return m_inner->beginTransaction(); }
    QCoro::Task<void> rollback(TransactionId transaction) override { return m_inner->rollback(transaction); }
    Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) override
    {
        return m_inner->listenDocument(path, std::move(onSnapshot), std::move(onError));
    }
    Subscription listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) override
    {
        return m_inner->listenQuery(std::move(query), std::move(onSnapshot), std::move(onError));
    }

private:
    std::shared_ptr<cloud::Backend> m_inner;
    Journal m_journal;
    std::shared_ptr<QList<qsizetype>> m_sizes;
    std::shared_ptr<QString> m_hangPrefix;
    std::shared_ptr<int> m_commitsBeforeFailure;
};

class ObservedStorage : public storage::StorageBackend
{
public:
    ObservedStorage(std::shared_ptr<storage::StorageBackend> inner, Journal journal)
        : m_inner(std::move(inner)), m_journal(std::move(journal))
    {}
    QCoro::Task<QString> putFile(QString objectPath, QString localFile) override
    {
        return m_inner->putFile(objectPath, localFile);
    }
    QCoro::Task<QString> downloadUrl(QString objectPath) override { return m_inner->downloadUrl(objectPath); }
    // The entry is made at the call, before the storage answers, so removing an object that does
    // not exist is recorded too.
    QCoro::Task<void> remove(QString objectPath) override
    {
        m_journal->append(QStringLiteral("storage remove ") + objectPath);
        return m_inner->remove(objectPath);
    }
    QCoro::Task<void> removeByUrl(QString url) override { return m_inner->removeByUrl(url); }

private:
    std::shared_ptr<storage::StorageBackend> m_inner;
    Journal m_journal;
};

// Records the unlinking of a provider, the deletion of the account and the check of the sign-in,
// before it forwards them, so a refused call is in the journal as well. Signing in, refreshing and
// looking up leave no entry.
class ObservedAuthBackend : public auth::AuthBackend
{
public:
    ObservedAuthBackend(std::shared_ptr<auth::AuthBackend> inner, Journal journal)
        : m_inner(std::move(inner)), m_journal(std::move(journal))
    {}
    QString projectKey() const override { return m_inner->projectKey(); }
    QCoro::Task<auth::TokenGrant> signInWithPassword(QString email, QString password) override
    {
        return m_inner->signInWithPassword(email, password);
    }
    QCoro::Task<auth::TokenGrant> refresh(QString refreshToken) override { return m_inner->refresh(refreshToken); }
    QCoro::Task<auth::User> lookup(QString idToken) override { return m_inner->lookup(idToken); }
    QCoro::Task<void> sendPasswordResetEmail(QString email) override { return m_inner->sendPasswordResetEmail(email); }
    QCoro::Task<auth::User> unlinkProvider(QString idToken, QString providerId) override
    {
        m_journal->append(QStringLiteral("unlink ") + providerId);
        return m_inner->unlinkProvider(idToken, providerId);
    }
    QCoro::Task<void> deleteAccount(QString idToken) override
    {
        m_journal->append(QStringLiteral("delete account"));
        return m_inner->deleteAccount(idToken);
    }
    QCoro::Task<void> checkRecentSignIn(QString idToken) override
    {
        m_journal->append(QStringLiteral("check recent sign-in"));
        return m_inner->checkRecentSignIn(idToken);
    }

private:
    std::shared_ptr<auth::AuthBackend> m_inner;
    Journal m_journal;
};

} // namespace

const QString AccountFixture::kEmail = QStringLiteral("owner@example.com");
const QString AccountFixture::kPassword = QStringLiteral("Correct-Horse-42");

// Members are initialised in the order of their declaration, which puts m_journal before
// m_storage, whose observer needs it. The database in memory starts empty for each fixture, and
// the clock starts at a fixed moment, so results do not depend on the day of the run.
AccountFixture::AccountFixture()
    : m_now(std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC))),
      m_journal(std::make_shared<QStringList>()), m_commitSizes(std::make_shared<QList<qsizetype>>()),
      m_hangPrefix(std::make_shared<QString>()), m_commitsBeforeFailure(std::make_shared<int>(-1)),
      m_sqlite(embedded::SqliteDatabase::open(QStringLiteral(":memory:"))),
      m_storage(std::make_shared<ObservedStorage>(embedded::LocalStorage::create(m_dir.path()), m_journal))
{
    // The clock captures a copy of the shared pointer and not the fixture, so it stays valid for
    // whoever holds it.
    auto now = m_now;
    const NowFunction clock = [now] { return *now; };
    m_accounts = std::make_shared<embedded::AuthAccounts>(m_sqlite, clock);
    m_documents = embedded::EmbeddedBackend::create(m_sqlite);
    // The observer wraps the same backend that m_documents names, so seeded documents are visible
    // to the service and its writes are visible to exists().
    m_observed =
        std::make_shared<ObservedBackend>(m_documents, m_journal, m_commitSizes, m_hangPrefix, m_commitsBeforeFailure);
    m_auth = std::make_unique<auth::Auth>(
        std::make_shared<ObservedAuthBackend>(std::make_shared<embedded::EmbeddedAuthBackend>(m_accounts), m_journal),
        std::make_shared<auth::MemoryCredentialStore>(), clock);
}

// Members are destroyed in reverse order: Auth first, the temporary folder last, after the storage
// member that was created on it.
AccountFixture::~AccountFixture() = default;

// Works on the accounts directly, so it neither signs in nor leaves a journal entry.
QString AccountFixture::createAccount(bool withPhone)
{
    const QString uid = m_accounts->createAccount(kEmail, kPassword);
    if (withPhone)
        m_accounts->linkPhone(uid, QStringLiteral("+212600000001"));
    return uid;
}

void AccountFixture::signIn()
{
    test::await(m_auth->signInWithEmailAndPassword(kEmail, kPassword));
}

// Both clocks read the new time at their next call. Time stands still otherwise, which lets tests
// hit a limit to the second.
void AccountFixture::advance(qint64 seconds)
{
    *m_now = m_now->addSecs(seconds);
}

void AccountFixture::seed(const QString &path, const cloud::ValueMap &data)
{
    test::await(cloud::Database(m_documents).doc(path).set(data));
}

void AccountFixture::seedMany(const QList<std::pair<QString, cloud::ValueMap>> &documents)
{
    const cloud::Database database(m_documents);
    // mid() cuts the last slice at the end of the list, so it may be shorter than kMaxWrites; an
    // empty list commits nothing.
    for (qsizetype start = 0; start < documents.size(); start += cloud::WriteBatch::kMaxWrites) {
        cloud::WriteBatch batch = database.batch();
        for (const auto &[path, data] : documents.mid(start, cloud::WriteBatch::kMaxWrites))
            batch.set(database.doc(path), data);
        test::await(batch.commit());
    }
}

// Reads behind the observer, so it answers even for paths that hangReads() blocks.
bool AccountFixture::exists(const QString &path) const
{
    return test::await(cloud::Database(m_documents).doc(path).get()).exists();
}

void AccountFixture::hangReads(const QString &prefix)
{
    *m_hangPrefix = prefix;
}

void AccountFixture::failCommitAfter(int commits)
{
    *m_commitsBeforeFailure = commits;
}

// Empties the lists in place, since the observers hold the same ones. An armed failure and the
// hang prefix stay as they are.
void AccountFixture::clearJournal()
{
    m_journal->clear();
    m_commitSizes->clear();
}
