#include "platform/cloud/embedded/store_check.h"

#include "platform/cloud/embedded/sqlite_database.h"

#include <QMutex>
#include <QtConcurrent/QtConcurrentRun>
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

} // namespace

QFuture<QStringList> StoreCheck::start(const QString &file)
{
    std::shared_ptr<SqliteDatabase> database = SqliteDatabase::open(file);
    database->exec("BEGIN IMMEDIATE");
    return QtConcurrent::run([database]() mutable {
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
