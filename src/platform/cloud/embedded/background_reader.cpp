/*
 * Runs DocumentStore reads on a pool of one thread and hands each result back through a future.
 * The public calls wrap a store method in run(), which opens the store on first use and turns
 * exceptions into a stored failure. Only the worker touches m_database and m_store, so they need
 * no lock; m_pending is atomic because both sides change it.
 */
#include "platform/cloud/embedded/background_reader.h"

#include "platform/cloud/embedded/document_store.h"
#include "platform/cloud/embedded/sqlite_database.h"

#include <QtConcurrent/QtConcurrentRun>

namespace embedded {

namespace {

template<typename T, typename F>
BackgroundReader::Outcome<T> outcomeOf(F &&work)
{
    try {
        return {work(), nullptr};
    } catch (...) {
        // The value is only a default here, so a caller has to look at failure before using it.
        return {T{}, std::current_exception()};
    }
}

} // namespace

std::unique_ptr<BackgroundReader> BackgroundReader::forDatabase(const SqliteDatabase &database, int cacheKib)
{
    if (database.file() == QLatin1String(":memory:"))
        return nullptr;
    return std::make_unique<BackgroundReader>(database.file(), cacheKib);
}

BackgroundReader::BackgroundReader(QString file, int cacheKib) : m_file(std::move(file)), m_cacheKib(cacheKib)
{
    // One thread, kept: the connection and its statements stay with it.
    m_thread.setMaxThreadCount(1);
    m_thread.setExpiryTimeout(-1);
}

BackgroundReader::~BackgroundReader()
{
    // Queued work captures this and uses m_store and m_database, which are destroyed before
    // m_thread, so the wait must come first.
    m_thread.waitForDone();
}

DocumentStore &BackgroundReader::store()
{
    // If opening throws, m_store stays null and the next call tries again.
    if (!m_store) {
        m_database = SqliteDatabase::open(m_file);
        m_store = std::make_unique<DocumentStore>(m_database);
        // Must follow the store's construction, which sets a cache_size of its own. A negative
        // value counts KiB: 8192 gives -8192.
        m_database->exec((QByteArray("PRAGMA cache_size = -") + QByteArray::number(m_cacheKib)).constData());
    }
    return *m_store;
}

template<typename T, typename F>
QFuture<BackgroundReader::Outcome<T>> BackgroundReader::run(F work)
{
    ++m_pending;
    return QtConcurrent::run(&m_thread, [this, work = std::move(work)] {
        // store() is called within outcomeOf, so a failed open also becomes an Outcome and the
        // count below still drops.
        auto outcome = outcomeOf<T>([&] { return work(store()); });
        --m_pending;
        return outcome;
    });
}

QFuture<BackgroundReader::Outcome<QList<cloud::DocumentData>>> BackgroundReader::query(cloud::QuerySpec query)
{
    return run<QList<cloud::DocumentData>>(
        [query = std::move(query)](DocumentStore &store) { return store.query(query); });
}

QFuture<BackgroundReader::Outcome<qint64>> BackgroundReader::count(cloud::QuerySpec query)
{
    return run<qint64>([query = std::move(query)](DocumentStore &store) { return store.count(query); });
}

QFuture<BackgroundReader::Outcome<std::optional<cloud::DocumentData>>> BackgroundReader::get(QString path)
{
    return run<std::optional<cloud::DocumentData>>(
        [path = std::move(path)](DocumentStore &store) { return store.get(path); });
}

} // namespace embedded
