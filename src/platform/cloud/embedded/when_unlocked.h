#pragma once

#include "platform/cloud/embedded/database_busy.h"
#include "platform/cloud/embedded/sqlite_database.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <algorithm>
#include <chrono>
#include <memory>

namespace embedded {

namespace detail {

// A call's place among those that wait for database's write lock.
class WaitingCall
{
public:
    explicit WaitingCall(SqliteDatabase &database) : m_database(database), m_call(database.startWaiting()) {}
    ~WaitingCall() { m_database.stopWaiting(m_call); }
    WaitingCall(const WaitingCall &) = delete;
    WaitingCall &operator=(const WaitingCall &) = delete;

    bool isFirst() const { return m_database.isFirstWaiting(m_call); }

private:
    SqliteDatabase &m_database;
    quint64 m_call;
};

} // namespace detail

// Runs work, a synchronous call that reads or writes database, and gives its result. On a
// connection whose writes wait on the event loop (SqliteDatabase::Waiting::OnEventLoop), a write
// that finds another program writing fails at once with DatabaseBusy; the call then waits on the
// event loop, which goes on meanwhile, and runs work again once the lock is free. Calls made while
// others wait queue behind them, so that writes keep their order and reads see the writes asked
// for before them. After the connection's lockWait() the DatabaseBusy goes to the caller.
template<typename F>
auto whenUnlocked(std::shared_ptr<SqliteDatabase> database, F work) -> QCoro::Task<decltype(work())>
{
    using namespace std::chrono_literals;
    if (!database->hasWaitingCalls()) {
        try {
            co_return work();
        } catch (const DatabaseBusy &) {
            if (database->waiting() == SqliteDatabase::Waiting::InSqlite)
                throw; // it has waited inside SQLite already
        }
    }
    const detail::WaitingCall call(*database);
    const QDeadlineTimer deadline(database->lockWait());
    std::chrono::milliseconds pause = 5ms;
    for (;;) {
        co_await QCoro::sleepFor(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100ms));
        const bool lastTry = deadline.hasExpired();
        // Trying only when the lock is free spares work that is costly before it writes (a
        // password check) from being run again and again.
        if (call.isFirst() && database->writeLockIsFree()) {
            try {
                co_return work();
            } catch (const DatabaseBusy &) {
                if (lastTry)
                    throw;
            }
        } else if (lastTry) {
            throw DatabaseBusy();
        }
    }
}

} // namespace embedded
