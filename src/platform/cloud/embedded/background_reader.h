#pragma once

#include "platform/cloud/document_data.h"
#include "platform/cloud/query_spec.h"

#include <QFuture>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>

namespace embedded {

class DocumentStore;
class SqliteDatabase;

// Reads of a database file answered on a thread of their own, over a connection of their own,
// so that a large result, or the field index a first query makes, does not hold the interface
// thread. Calls run one at a time in the order they came; each answers for the file as it was
// at some moment after the call, every commit made before it included.
class BackgroundReader
{
public:
    // What a query gives back: an exception does not cross a QFuture as itself.
    template<typename T>
    struct Outcome
    {
        T value{};
        std::exception_ptr failure;
    };

    // Its connection's page cache, in KiB: its reads are mostly of the index and of one result
    // at a time, so a smaller cache than the writing connection's, which stays in memory for the
    // whole run.
    static constexpr int kCacheKib = 8192;

    // nullptr for a database that no other connection sees (":memory:").
    static std::unique_ptr<BackgroundReader> forDatabase(const SqliteDatabase &database, int cacheKib = kCacheKib);
    BackgroundReader(QString file, int cacheKib);
    // Waits for the call under way.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader &) = delete;
    BackgroundReader &operator=(const BackgroundReader &) = delete;

    QFuture<Outcome<QList<cloud::DocumentData>>> query(cloud::QuerySpec query);
    QFuture<Outcome<qint64>> count(cloud::QuerySpec query);
    QFuture<Outcome<std::optional<cloud::DocumentData>>> get(QString path);
    // The calls asked and not answered yet.
    int pending() const { return m_pending; }

private:
    // The store of the reader's own connection, opened by the first call; used on m_thread only.
    DocumentStore &store();
    // `work(store())` on m_thread.
    template<typename T, typename F>
    QFuture<Outcome<T>> run(F work);

    QString m_file;
    int m_cacheKib;
    std::atomic<int> m_pending = 0;
    QThreadPool m_thread;
    std::shared_ptr<SqliteDatabase> m_database;
    std::unique_ptr<DocumentStore> m_store;
};

} // namespace embedded
