#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace embedded {

// One open SQLite file, shared by the embedded services (documents, accounts, outbox, ...).
// Opened in WAL mode with synchronous FULL: a committed transaction survives a crash.
// Failures throw cloud::CloudError (data-loss for a corrupt file, unavailable when it cannot be opened).
class SqliteDatabase
{
public:
    // file may be ":memory:".
    static std::shared_ptr<SqliteDatabase> open(const QString &file);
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

    sqlite3 *handle() const { return m_db; }
    QString file() const { return m_file; }
    // Throws the CloudError that matches SQLite's last error on this connection.
    [[noreturn]] void fail(const char *what) const;

private:
    SqliteDatabase(sqlite3 *db, QString file);
    void begin();
    void commit();
    void rollback();

    sqlite3 *m_db;
    QString m_file;
    int m_depth = 0;
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

} // namespace embedded
