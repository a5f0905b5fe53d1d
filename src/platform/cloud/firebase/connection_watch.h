#pragma once

#include <QHash>
#include <QTimer>
#include <functional>
#include <memory>

namespace grpc {
class Channel;
}

namespace firebase {

// Wakes the listeners that wait to listen again as soon as the server can be reached: a call
// got its answer, or the channel, after a spell without its connection, reports it is ready
// again. Lives on the user-interface thread; asks the channel only while someone waits.
class ConnectionWatch
{
public:
    explicit ConnectionWatch(std::shared_ptr<grpc::Channel> channel);

    // wake runs once, on this thread, when the server is reachable again; forget(id) drops it.
    quint64 wakeWhenReachable(std::function<void()> wake);
    void forget(quint64 id);
    // The server answered a call.
    void answered();

private:
    void poll();

    std::shared_ptr<grpc::Channel> m_channel;
    QTimer m_poll;
    QHash<quint64, std::function<void()>> m_waiting;
    quint64 m_lastId = 0;
    bool m_lostConnection = false;
};

} // namespace firebase
