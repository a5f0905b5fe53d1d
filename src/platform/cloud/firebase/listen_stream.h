#pragma once

#include "platform/cloud/firebase/listen_target.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/retry_delay.h"

#include <memory>
#include <string>

namespace grpc {
class Status;
}

namespace firebase {

class FirestoreChannel;

// One listen target on its own bidirectional stream. Hands the server's responses to a
// ListenTarget, and its whole result to onSnapshot at every consistent point where it
// changed. After a transient failure it listens again, resuming from the last resume token,
// after a short growing wait, or at once when the server is reachable again. Everything but
// the transport runs on the user-interface thread.
class ListenStream : public std::enable_shared_from_this<ListenStream>
{
public:
    using SnapshotCallback = std::function<void(const QList<cloud::DocumentData> &)>;

    // target: a serialized google.firestore.v1.Target without id or resume token. query orders
    // the results of a query target; a documents target leaves it empty.
    ListenStream(std::shared_ptr<FirestoreChannel> channel, std::string target, std::optional<cloud::QuerySpec> query,
                 SnapshotCallback onSnapshot, cloud::Backend::ErrorCallback onError);
    ~ListenStream();

    void start();
    // After it returns, no callback runs.
    void cancel();

    class Reactor;

private:
    static QCoro::Task<void> connectWithToken(std::weak_ptr<ListenStream> weak,
                                              std::shared_ptr<FirestoreChannel> channel, quint64 generation);
    void open(quint64 generation, const QString &token);
    void received(quint64 generation, const std::string &response);
    void ended(quint64 generation, const grpc::Status &status);
    void fail(std::exception_ptr error);
    void reconnectLater();
    void stopWaiting();
    void closeStream();

    std::shared_ptr<FirestoreChannel> m_channel;
    std::string m_target;
    ListenTarget m_results;
    SnapshotCallback m_onSnapshot;
    cloud::Backend::ErrorCallback m_onError;

    std::shared_ptr<Reactor> m_reactor;
    quint64 m_generation = 0; // events of an older stream are dropped
    bool m_stopped = false;
    cloud::RetryDelay m_delay;
    std::optional<quint64> m_wakeId; // while waiting to listen again
};

} // namespace firebase
