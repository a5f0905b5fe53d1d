#include "services/user_profile_cache.h"

#include <QHash>
#include <coroutine>
#include <memory>
#include <vector>

namespace {

// One read of a profile, awaited by every caller that asks for it.
class SharedRead
{
public:
    void finish(std::optional<cloud::ValueMap> data)
    {
        m_data = std::move(data);
        m_done = true;
        for (std::coroutine_handle<> waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

    struct Awaiter
    {
        std::shared_ptr<SharedRead> read;
        bool await_ready() const noexcept { return read->m_done; }
        void await_suspend(std::coroutine_handle<> waiter) const { read->m_waiters.push_back(waiter); }
        std::optional<cloud::ValueMap> await_resume() const { return read->m_data; }
    };

private:
    bool m_done = false;
    std::optional<cloud::ValueMap> m_data;
    std::vector<std::coroutine_handle<>> m_waiters;
};

QHash<QString, std::shared_ptr<SharedRead>> &reads()
{
    static QHash<QString, std::shared_ptr<SharedRead>> cache;
    return cache;
}

QCoro::Task<void> runRead(cloud::Database database, QString clientId, std::shared_ptr<SharedRead> read)
{
    std::optional<cloud::ValueMap> data;
    try {
        const cloud::DocumentSnapshot snapshot = co_await database.doc(QStringLiteral("users/") + clientId).get();
        if (snapshot.exists())
            data = snapshot.data();
    } catch (...) {
        // An unreadable profile counts as none.
    }
    read->finish(std::move(data));
}

} // namespace

QCoro::Task<std::optional<cloud::ValueMap>> UserProfileCache::fetch(cloud::Database database, QString clientId)
{
    if (clientId.isEmpty() || clientId == QLatin1String("walk-in"))
        co_return std::nullopt;
    std::shared_ptr<SharedRead> read = reads().value(clientId);
    if (!read) {
        read = std::make_shared<SharedRead>();
        reads().insert(clientId, read);
        runRead(database, clientId, read);
    }
    // Named, not a temporary: g++ 12 mishandles the lifetime of a temporary awaiter that
    // suspends, and would drop the shared read twice.
    SharedRead::Awaiter awaiter{read};
    auto profile = co_await awaiter;
    co_return profile;
}

void UserProfileCache::clear()
{
    reads().clear();
}
