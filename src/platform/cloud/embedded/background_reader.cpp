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
    m_thread.waitForDone();
}

DocumentStore &BackgroundReader::store()
{
    if (!m_store) {
        m_database = SqliteDatabase::open(m_file);
        m_store = std::make_unique<DocumentStore>(m_database);
        m_database->exec((QByteArray("PRAGMA cache_size = -") + QByteArray::number(m_cacheKib)).constData());
    }
    return *m_store;
}

QFuture<BackgroundReader::Outcome<QList<cloud::DocumentData>>> BackgroundReader::query(cloud::QuerySpec query)
{
    ++m_pending;
    return QtConcurrent::run(&m_thread, [this, query = std::move(query)] {
        auto outcome = outcomeOf<QList<cloud::DocumentData>>([&] { return store().query(query); });
        --m_pending;
        return outcome;
    });
}

QFuture<BackgroundReader::Outcome<qint64>> BackgroundReader::count(cloud::QuerySpec query)
{
    ++m_pending;
    return QtConcurrent::run(&m_thread, [this, query = std::move(query)] {
        auto outcome = outcomeOf<qint64>([&] { return store().count(query); });
        --m_pending;
        return outcome;
    });
}

} // namespace embedded
