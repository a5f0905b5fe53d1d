#include "platform/cloud/firebase/connection_watch.h"

#include <grpcpp/channel.h>

namespace firebase {
namespace {

constexpr int kPollMillis = 100;

} // namespace

ConnectionWatch::ConnectionWatch(std::shared_ptr<grpc::Channel> channel) : m_channel(std::move(channel))
{
    m_poll.setInterval(kPollMillis);
    QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
}

quint64 ConnectionWatch::wakeWhenReachable(std::function<void()> wake)
{
    if (m_waiting.isEmpty()) {
        // Ready now means the connection outlived the failure; only a return after a loss wakes.
        m_lostConnection = false;
        m_poll.start();
    }
    m_waiting.insert(++m_lastId, std::move(wake));
    return m_lastId;
}

void ConnectionWatch::forget(quint64 id)
{
    m_waiting.remove(id);
    if (m_waiting.isEmpty())
        m_poll.stop();
}

void ConnectionWatch::answered()
{
    if (m_waiting.isEmpty())
        return;
    m_poll.stop();
    // A woken listener may wait again at once: it waits for a later answer.
    const auto waking = std::exchange(m_waiting, {});
    for (const auto &wake : waking)
        wake();
}

void ConnectionWatch::poll()
{
    // Asking to connect makes an idle channel try now instead of at the next call.
    const grpc_connectivity_state state = m_channel->GetState(true);
    if (state != GRPC_CHANNEL_READY)
        m_lostConnection = true;
    else if (m_lostConnection)
        answered();
}

} // namespace firebase
