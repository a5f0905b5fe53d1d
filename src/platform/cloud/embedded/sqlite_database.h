#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace embedded {

// One open SQLite file, shared by the embedded services (documents, accounts, outbox, ...).
// Opened in WAL mode with synchronous FULL: a committed transaction survives a crash; readers
// never wait for another connection's write. Failures throw cloud::CloudError (data-loss for a
// corrupt file, unavailable when it cannot be opened, DatabaseBusy when another connection
// holds the write lock for longer than lockWait()).
class SqliteDatabase
{
public:
    static constexpr std::chrono::milliseconds kDefaultLockWait{10000};

    // How a write waits while another connection writes.
    enum class Waiting {
        // Inside SQLite, blocking the thread, up to lockWait(): for a program with nothing else to do.
        InSqlite,
        // Not at all: a transaction fails at once with DatabaseBusy, and the caller waits on its
        // event loop (whenUnlocked()), so that a user interface never freezes.
        OnEventLoop,
    };

    // file may be ":memory:". A missing file is created readable by its owner only (0600); the
    // -wal and -shm files SQLite adds take its mode. Its folder must exist. The connection starts
    // with Waiting::InSqlite.
    static std::shared_ptr<SqliteDatabase> open(const QString &file);
    // Creates the missing folders of a database file, readable by their owner only (0700).
    static void createFolderFor(const QString &file);
    // Removes a database file, with the files SQLite keeps beside it, when no other connection
    // has it open and mayRemove, run on a connection that holds the file exclusively, agrees.
    // Leaves everything as it is otherwise (also when the file is missing); says whether it removed.
    static bool removeIfUnused(const QString &file, const std::function<bool(SqliteDatabase &)> &mayRemove);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    class Statement
    {
    public:
        Statement(Statement &&other) noexcept;
        ~Statement();
        Statement &bind(int index, std::nullopt_t);
        Statement &bind(int index, qint64 value);
        Statement &bind(int index, int value) { return bind(index, qint64(value)); }
        Statement &bind(int index, double value);
        Statement &bind(int index, const QString &text);
        Statement &bind(int index, const QByteArray &blob);
        // Advances to the next row; false when there is none.
        bool step();
        // Runs a statement that returns no row.
        void run();
        bool isNull(int column) const;
        qint64 int64(int column) const;
        double real(int column) const;
        QString text(int column) const;
        QByteArray blob(int column) const;
        // The blob without a copy, valid until the statement steps again or is reset.
        QByteArrayView blobView(int column) const;

    private:
        friend class SqliteDatabase;
        Statement(SqliteDatabase *owner, sqlite3_stmt *statement);
        SqliteDatabase *m_owner;
        sqlite3_stmt *m_statement;
    };

    // A statement from the cache, reset and unbound.
    Statement prepare(const char *sql);
    void exec(const char *sql);

    // Runs f inside BEGIN IMMEDIATE ... COMMIT; rolls back when f throws. Nests as savepoints.
    template<typename F>
    auto transaction(F &&f) -> decltype(f())
    {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                commit();
            } else {
                auto result = f();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    // What SQLite's quick check finds wrong with the file (its structure: pages, cells, free
    // list; not whether indexes match their tables), at most `limit` findings; empty when it
    // finds nothing. It reads the whole file.
    QStringList quickCheck(int limit = 5);

    sqlite3 *handle() const { return m_db; }
    QString file() const { return m_file; }
    // Whether this connection created its file.
    bool createdFile() const { return m_createdFile; }

    Waiting waiting() const { return m_waiting; }
    void setWaiting(Waiting waiting);
    std::chrono::milliseconds lockWait() const { return m_lockWait; }
    void setLockWait(std::chrono::milliseconds wait);
    // Whether a transaction could take the write lock now; true inside a transaction.
    bool writeLockIsFree();

    // The calls that wait on the event loop for the write lock (whenUnlocked()), in the order they came.
    quint64 startWaiting();
    void stopWaiting(quint64 call);
    bool isFirstWaiting(quint64 call) const { return !m_waitingCalls.isEmpty() && m_waitingCalls.first() == call; }
    bool hasWaitingCalls() const { return !m_waitingCalls.isEmpty(); }

    // Throws the CloudError that matches SQLite's last error on this connection.
    [[noreturn]] void fail(const char *what) const;

private:
    SqliteDatabase(sqlite3 *db, QString file);
    static std::shared_ptr<SqliteDatabase> connect(const QString &file, int flags);
    void applyBusyTimeout();
    void begin();
    void commit();
    void rollback();

    sqlite3 *m_db;
    QString m_file;
    bool m_createdFile = false;
    Waiting m_waiting = Waiting::InSqlite;
    std::chrono::milliseconds m_lockWait = kDefaultLockWait;
    QList<quint64> m_waitingCalls;
    quint64 m_nextWaitingCall = 0;
    int m_depth = 0;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

} // namespace embedded
