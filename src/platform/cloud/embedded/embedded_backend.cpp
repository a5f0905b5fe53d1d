/*
 * Serves document reads, queries, counts, commits, transactions and listeners from one
 * SQLite-backed store, as coroutines. Reads outside a transaction pass the whenUnlocked() gate and
 * then go to background readers; without such readers, or inside a transaction, they run on the
 * store itself. A transaction here is only a record of the versions its reads saw, which the
 * commit compares with the stored ones before it writes. Commits run inside one store transaction,
 * and listeners hear of the changes after it has succeeded. Failures are held until the next turn
 * of the event loop and thrown there.
 */
#include "platform/cloud/embedded/embedded_backend.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/document_limits.h"
#include "platform/cloud/embedded/background_reader.h"
#include "platform/cloud/embedded/document_store.h"
#include "platform/cloud/embedded/listener_registry.h"
#include "platform/cloud/embedded/next_turn.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/value_codec.h"
#include "platform/cloud/embedded/when_unlocked.h"
#include "platform/cloud/embedded/write_applier.h"
#include "platform/cloud/path.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace embedded {

namespace {

// Readers of their own for one-shot queries and document reads: as many as a period's reads keep
// busy beside the interface and the workers that build their records, each with a small cache,
// as each result is read once.
constexpr int kQueryReaders = 3;
constexpr int kQueryReaderCacheKib = 2048;

cloud::CloudError unknownTransaction()
{
    return cloud::CloudError(cloud::ErrorCode::InvalidArgument, QStringLiteral("Unknown or finished transaction"));
}

} // namespace

// Throws Unavailable for a null database; the store's constructor adds its own CloudError when the
// file is not usable.
std::shared_ptr<EmbeddedBackend> EmbeddedBackend::create(std::shared_ptr<SqliteDatabase> database)
{
    if (!database)
        throw cloud::CloudError(cloud::ErrorCode::Unavailable, QStringLiteral("No local database"));
    // The object has to be owned by a shared_ptr from the start: the coroutines call
    // shared_from_this(), which throws without an owner.
    return std::shared_ptr<EmbeddedBackend>(new EmbeddedBackend(std::move(database)));
}

// The listener registry holds on to the store by reference, so the store has to exist before it.
// The last commit time is read back from the store, so that commit times keep rising across
// restarts.
EmbeddedBackend::EmbeddedBackend(std::shared_ptr<SqliteDatabase> database)
    : m_database(std::move(database)), m_store(std::make_unique<DocumentStore>(m_database)),
      m_reader(BackgroundReader::forDatabase(*m_database)),
      m_listeners(std::make_shared<ListenerRegistry>(*m_store, m_reader.get())),
      m_lastCommitMicros(m_store->lastCommitMicros())
{
    // Without a background reader m_queryReaders stays empty, and reads and counts take their
    // m_store branch.
    if (!m_reader)
        return;
    for (int i = 0; i < kQueryReaders; ++i)
        m_queryReaders.push_back(BackgroundReader::forDatabase(*m_database, kQueryReaderCacheKib));
}

EmbeddedBackend::~EmbeddedBackend()
{
    // Listeners refer to the store: they go first.
    m_listeners.reset();
}

// Picks the reader with the fewest pending reads, the first of them on a tie: pending counts of 2,
// 0 and 0 give the second. Call it only when m_reader is set, as the list is empty otherwise and
// there would be nothing to dereference.
BackgroundReader &EmbeddedBackend::leastBusyQueryReader() const
{
    return **std::min_element(m_queryReaders.begin(), m_queryReaders.end(),
                              [](const auto &a, const auto &b) { return a->pending() < b->pending(); });
}

// Sends a function that does nothing through the same whenUnlocked() gate that commit() uses, so a
// background read is not queued before its own turn there has come.
QCoro::Task<bool> EmbeddedBackend::afterWritesAskedBefore()
{
    return whenUnlocked(m_database, [] { return true; });
}

// The reference points into m_transactions. Don't keep it across a co_await, where another call
// can begin or end a transaction and change the container.
EmbeddedBackend::ReadVersions &EmbeddedBackend::transactionReads(const TransactionId &transaction)
{
    const auto found = m_transactions.find(transaction);
    if (found == m_transactions.end())
        throw unknownTransaction();
    return *found;
}

std::optional<cloud::DocumentData> EmbeddedBackend::readDocument(const QString &path, const TransactionId &transaction)
{
    cloud::checkDocumentPath(path);
    ReadVersions *reads = transaction.isEmpty() ? nullptr : &transactionReads(transaction);
    std::optional<cloud::DocumentData> document = m_store->get(path);
    // The first version seen is the one that counts: a later read of the same path must not
    // replace it, or a change between the two reads would go unnoticed at commit. A missing
    // document is recorded as nullopt, so its creation by someone else is noticed too.
    if (reads && !reads->contains(path))
        reads->insert(path, document ? std::optional<qint64>(document->updateTime.toMicros()) : std::nullopt);
    return document;
}

QList<cloud::DocumentData> EmbeddedBackend::readQuery(const cloud::QuerySpec &query, const TransactionId &transaction)
{
    cloud::checkCollectionPath(query.collection);
    QList<cloud::DocumentData> documents = m_store->query(query);
    ReadVersions *reads = transaction.isEmpty() ? nullptr : &transactionReads(transaction);
    if (reads) {
        // Each returned document is recorded as if it had been read by path, again keeping an
        // earlier version.
        for (const cloud::DocumentData &document : std::as_const(documents)) {
            if (!reads->contains(document.path))
                reads->insert(document.path, document.updateTime.toMicros());
        }
    }
    return documents;
}

// A read answers on the next turn of the event loop: there is nothing to give up.
QCoro::Task<std::optional<cloud::DocumentData>> EmbeddedBackend::getDocument(QString path, TransactionId transaction,
                                                                             std::stop_token)
{
    // Keeps the backend alive while the coroutine is suspended, even if the caller drops its last
    // pointer.
    const auto self = shared_from_this();
    std::optional<cloud::DocumentData> document;
    std::exception_ptr failure;
    try {
        // Reads of a transaction stay on the store, because only readDocument() records the
        // versions that the commit checks.
        if (m_reader && transaction.isEmpty()) {
            cloud::checkDocumentPath(path);
            QCoro::Task<bool> queued = afterWritesAskedBefore();
            co_await std::move(queued);
            QFuture<BackgroundReader::Outcome<std::optional<cloud::DocumentData>>> reading =
                leastBusyQueryReader().get(path);
            BackgroundReader::Outcome<std::optional<cloud::DocumentData>> read = co_await reading;
            // A background read hands its exception back as a value; it joins those caught below,
            // so both branches fail in the same place.
            failure = read.failure;
            document = std::move(read.value);
        } else {
            document = co_await whenUnlocked(m_database, [&] { return readDocument(path, transaction); });
        }
    } catch (...) {
        // co_await is not allowed inside a catch block, so the exception is kept and rethrown
        // after the turn.
        failure = std::current_exception();
    }
    co_await NextTurn();
    if (failure)
        std::rethrow_exception(failure);
    co_return document;
}

QCoro::Task<QList<cloud::DocumentData>> EmbeddedBackend::runQuery(cloud::QuerySpec query, TransactionId transaction)
{
    const auto self = shared_from_this();
    QList<cloud::DocumentData> documents;
    std::exception_ptr failure;
    try {
        // The same split as in getDocument(): readQuery() has to record versions for a
        // transaction.
        if (m_reader && transaction.isEmpty()) {
            cloud::checkCollectionPath(query.collection);
            QCoro::Task<bool> queued = afterWritesAskedBefore();
            co_await std::move(queued);
            QFuture<BackgroundReader::Outcome<QList<cloud::DocumentData>>> reading =
                leastBusyQueryReader().query(query);
            BackgroundReader::Outcome<QList<cloud::DocumentData>> read = co_await reading;
            failure = read.failure;
            documents = std::move(read.value);
        } else {
            documents = co_await whenUnlocked(m_database, [&] { return readQuery(query, transaction); });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await NextTurn();
    if (failure)
        std::rethrow_exception(failure);
    co_return documents;
}

QCoro::Task<qint64> EmbeddedBackend::runCount(cloud::QuerySpec query)
{
    const auto self = shared_from_this();
    qint64 count = 0;
    std::exception_ptr failure;
    try {
        cloud::checkCollectionPath(query.collection);
        if (m_reader) {
            QCoro::Task<bool> queued = afterWritesAskedBefore();
            co_await std::move(queued);
            // Counts go to m_reader, the one the listener registry also uses, and not to the query
            // readers.
            QFuture<BackgroundReader::Outcome<qint64>> counting = m_reader->count(query);
            const BackgroundReader::Outcome<qint64> counted = co_await counting;
            failure = counted.failure;
            count = counted.value;
        } else {
            count = co_await whenUnlocked(m_database, [&] { return m_store->count(query); });
        }
    } catch (...) {
        failure = std::current_exception();
    }
    co_await NextTurn();
    if (failure)
        std::rethrow_exception(failure);
    co_return count;
}

QCoro::Task<cloud::Timestamp> EmbeddedBackend::commit(QList<cloud::Write> writes, TransactionId transaction)
{
    const auto self = shared_from_this();
    cloud::Timestamp commitTime;
    std::exception_ptr failure;
    try {
        // A transaction ends with its commit, whether it succeeds or not.
        std::optional<ReadVersions> reads;
        if (!transaction.isEmpty()) {
            reads = transactionReads(transaction);
            // Removed before the wait below: a second commit or a rollback with this id then fails
            // as unknown, even while this commit is still suspended. The versions live on in the
            // local copy.
            m_transactions.remove(transaction);
        }
        commitTime = co_await whenUnlocked(m_database, [&] { return applyCommit(writes, reads); });
    } catch (...) {
        failure = std::current_exception();
    }
    co_await NextTurn();
    if (failure)
        std::rethrow_exception(failure);
    co_return commitTime;
}

// Opens nothing in SQLite; it only registers an empty set of read versions under a new id.
QCoro::Task<cloud::Backend::TransactionId> EmbeddedBackend::beginTransaction()
{
    const TransactionId id = "tx" + QByteArray::number(m_nextTransaction++);
    m_transactions.insert(id, {});
    co_await NextTurn();
    co_return id;
}

// There is nothing to undo in the store, since a transaction's writes arrive only with its commit.
// Forgetting the recorded versions is enough.
QCoro::Task<void> EmbeddedBackend::rollback(TransactionId transaction)
{
    const bool known = m_transactions.remove(transaction) > 0;
    co_await NextTurn();
    if (!known)
        throw unknownTransaction();
}

Subscription EmbeddedBackend::listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError)
{
    return m_listeners->listenDocument(path, std::move(onSnapshot), std::move(onError));
}

Subscription EmbeddedBackend::listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError)
{
    return m_listeners->listenQuery(query, std::move(onSnapshot), std::move(onError));
}

// With a last commit at 1000, a clock at 990 gives 1001 and a clock at 1500 gives 1500. Versions
// are compared by update time, so two commits sharing one time could hide a change.
cloud::Timestamp EmbeddedBackend::nextCommitTime()
{
    // Strictly increasing, even when the clock stands still or steps back.
    return cloud::Timestamp::fromMicros(std::max(cloud::Timestamp::now().toMicros(), m_lastCommitMicros + 1));
}

// Checks the read versions, works out the final state of each written path in memory, then stores
// the differences. A throw inside the transaction leaves the file, m_lastCommitMicros and the
// listeners as they were.
cloud::Timestamp EmbeddedBackend::applyCommit(const QList<cloud::Write> &writes,
                                              const std::optional<ReadVersions> &reads)
{
    for (const cloud::Write &write : writes)
        cloud::checkDocumentPath(write.path);

    const cloud::Timestamp commitTime = nextCommitTime();
    QList<DocumentChange> changes;
    m_store->transaction([&] {
        if (reads) {
            for (auto it = reads->cbegin(); it != reads->cend(); ++it) {
                const std::optional<cloud::DocumentData> now = m_store->get(it.key());
                const std::optional<qint64> version =
                    now ? std::optional<qint64>(now->updateTime.toMicros()) : std::nullopt;
                // Two nullopts are equal, so a document missing then and now passes; one created
                // or deleted since the read aborts the commit.
                if (version != it.value())
                    throw cloud::CloudError(
                        cloud::ErrorCode::Aborted,
                        QStringLiteral("The transaction was aborted: %1 changed after it was read").arg(it.key()));
            }
        }

        // Keeps the paths in the order of their first write, which the hashes would lose.
        QStringList touched;
        QHash<QString, std::optional<cloud::DocumentData>> before;
        QHash<QString, std::optional<cloud::ValueMap>> after;
        for (const cloud::Write &write : writes) {
            // The stored document is loaded once per path. Two writes to one path build on each
            // other through after, and end as a single put and a single change.
            if (!before.contains(write.path)) {
                std::optional<cloud::DocumentData> stored = m_store->get(write.path);
                after.insert(write.path, stored ? std::optional<cloud::ValueMap>(stored->fields) : std::nullopt);
                before.insert(write.path, std::move(stored));
                touched.append(write.path);
            }
            after[write.path] = WriteApplier::apply(write, after.value(write.path), commitTime);
        }

        for (const QString &path : std::as_const(touched)) {
            const std::optional<cloud::DocumentData> &old = before[path];
            const std::optional<cloud::ValueMap> &fields = after[path];
            // No fields means the document is to be gone. One created and deleted within the same
            // commit was never stored, so it causes neither a removal nor a change.
            if (!fields) {
                if (old) {
                    m_store->remove(path);
                    changes.append({path, std::nullopt});
                }
                continue;
            }
            // A write that leaves the document as it was does not change it, nor its update time.
            if (old && ValueCodec::encodeFields(old->fields) == ValueCodec::encodeFields(*fields))
                continue;
            // A merge, an update or a transform may have made it larger or deeper than the store accepts.
            cloud::checkDocument(path, *fields);
            // An existing document keeps its creation time; a new one gets the commit time for
            // both.
            cloud::DocumentData document{path, *fields, old ? old->createTime : commitTime, commitTime};
            m_store->put(document);
            changes.append({path, std::move(document)});
        }
        // Written in the same transaction as the documents, so the stored time and the data cannot
        // part. This also happens when no document changed.
        m_store->setLastCommitMicros(commitTime.toMicros());
    });
    // Reached only once the transaction has succeeded, so listeners are not told of changes that
    // were rolled back.
    m_lastCommitMicros = commitTime.toMicros();
    m_listeners->committed(changes);
    return commitTime;
}

} // namespace embedded
