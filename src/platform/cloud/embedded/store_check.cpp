#include "platform/cloud/embedded/store_check.h"

#include "platform/cloud/embedded/database_busy.h"
#include "platform/cloud/embedded/sqlite_database.h"

#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <memory>
#include <vector>

namespace embedded {

namespace {

// The connections that hold a damaged file's write lock, until the program ends.
void holdUntilExit(std::shared_ptr<SqliteDatabase> database)
{
    static QMutex mutex;
    static std::vector<std::shared_ptr<SqliteDatabase>> held;
    const QMutexLocker locker(&mutex);
    held.push_back(std::move(database));
}

// Takes the write lock now if no other program holds it.
bool lockAtOnce(SqliteDatabase &database)
{
    database.setLockWait(std::chrono::milliseconds(0));
    bool locked = true;
    try {
        database.exec("BEGIN IMMEDIATE");
    } catch (const DatabaseBusy &) {
        locked = false;
    }
    database.setLockWait(SqliteDatabase::kDefaultLockWait);
    return locked;
}

} // namespace

QFuture<QStringList> StoreCheck::start(const QString &file)
{
    std::shared_ptr<SqliteDatabase> database = SqliteDatabase::open(file);
    const bool locked = lockAtOnce(*database);
    return QtConcurrent::run([database, locked]() mutable {
        if (!locked) {
            // Another program is writing: the lock is waited for here, not on the interface
            // thread, and the file is checked all the same when it does not come.
            try {
                database->exec("BEGIN IMMEDIATE");
            } catch (const DatabaseBusy &) {}
        }
        QStringList findings;
        try {
            findings = database->quickCheck();
        } catch (const std::exception &error) {
            findings.append(QString::fromUtf8(error.what()));
        }
        if (!findings.isEmpty()) {
            holdUntilExit(std::move(database));
            return findings;
        }
        try {
            database->exec("ROLLBACK");
        } catch (...) {
            // Closing the connection lets the lock go as well.
        }
        return findings;
    });
}

} // namespace embedded
