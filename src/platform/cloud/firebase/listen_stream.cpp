/*
 * Keeps one Firestore listen call going across token fetches, lost connections and restarts.
 * start() fetches an ID token, open() sends the request on a new Reactor, and the Reactor posts
 * each response and the final status to the application's thread, where received() and ended() act
 * on them. Each attempt takes a new m_generation, and what arrives with an older number is
 * dropped. A transient end leads through reconnectLater() back to start(), while other failures
 * stop the stream for good and are reported once.
 */
#include "platform/cloud/firebase/listen_stream.h"

#include "platform/cloud/firebase/firestore_channel.h"
#include "platform/cloud/firebase/grpc_error.h"
#include "platform/cloud/firebase/message_bytes.h"

#include "google/firestore/v1/firestore.pb.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/client_callback.h>

namespace firebase {
namespace {

namespace v1 = google::firestore::v1;

// Codes after which listening again may succeed.
bool isTransient(grpc::StatusCode code)
{
    switch (code) {
    // Listening has no natural end, so even a stream that the server closed without an error is
    // opened again.
    case grpc::StatusCode::OK:
    case grpc::StatusCode::CANCELLED:
    case grpc::StatusCode::UNKNOWN:
    case grpc::StatusCode::DEADLINE_EXCEEDED:
    case grpc::StatusCode::RESOURCE_EXHAUSTED:
    case grpc::StatusCode::ABORTED:
    case grpc::StatusCode::INTERNAL:
    case grpc::StatusCode::UNAVAILABLE:
    case grpc::StatusCode::UNAUTHENTICATED: // the next attempt fetches a fresh token
        return true;
    default: return false;
    }
}

} // namespace

// The transport of one stream; its callbacks run on gRPC's threads and only post to the
// user-interface thread, where the weak owner may already be gone.
class ListenStream::Reactor : public grpc::ClientBidiReactor<grpc::ByteBuffer, grpc::ByteBuffer>
{
public:
    Reactor(std::weak_ptr<ListenStream> owner, quint64 generation) : m_owner(std::move(owner)), m_generation(generation)
    {}

    void start(const std::shared_ptr<Reactor> &self, FirestoreChannel &channel, const QString &token,
               const std::string &request)
    {
        // gRPC holds only a raw pointer to the reactor, and the ListenStream may drop its own
        // reference before the call is over. This reference to itself bridges that time.
        m_self = self;
        channel.prepare(m_context, token, false);
        grpc::Slice slice(request);
        m_request = grpc::ByteBuffer(&slice, 1);
        channel.stub().PrepareBidiStreamingCall(&m_context, FirestoreChannel::methodPath("Listen").toStdString(), {},
                                                this);
        // StartWrite() rather than StartWriteLast() leaves our side of the stream open after the
        // only request. gRPC reads m_request and fills m_response later, so both must be members
        // and not locals.
        StartWrite(&m_request);
        StartRead(&m_response);
        StartCall();
    }

    void cancel() { m_context.TryCancel(); }

    void OnReadDone(bool ok) override
    {
        // No further message will come. OnDone() follows with the status that says why, so nothing
        // is reported here.
        if (!ok)
            return;
        // The bytes are copied out before StartRead() below hands m_response back to gRPC for the
        // next message.
        post([generation = m_generation, bytes = toBytes(m_response)](ListenStream &owner) {
            owner.received(generation, bytes);
        });
        StartRead(&m_response);
    }

    void OnDone(const grpc::Status &status) override
    {
        post([generation = m_generation, status](ListenStream &owner) { owner.ended(generation, status); });
        // This may destroy the reactor, so no member may be touched after it.
        m_self.reset();
    }

private:
    void post(std::function<void(ListenStream &)> delivery)
    {
        // Queued delivery keeps the order of posting: responses arrive as they were read, and the
        // final status after them.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [owner = m_owner, delivery = std::move(delivery)] {
                if (const auto stream = owner.lock())
                    delivery(*stream);
            },
            Qt::QueuedConnection);
    }

    std::weak_ptr<ListenStream> m_owner;
    quint64 m_generation;
    std::shared_ptr<Reactor> m_self; // kept until gRPC is done with the call
    grpc::ClientContext m_context;
    grpc::ByteBuffer m_request;
    grpc::ByteBuffer m_response;
};

ListenStream::ListenStream(std::shared_ptr<FirestoreChannel> channel, std::string target,
                           std::optional<cloud::QuerySpec> query, SnapshotCallback onSnapshot,
                           cloud::Backend::ErrorCallback onError)
    : m_channel(std::move(channel)), m_target(std::move(target)), m_results(m_channel->names(), std::move(query)),
      m_onSnapshot(std::move(onSnapshot)), m_onError(std::move(onError)),
      m_delay(m_channel->options().reconnectFirst, m_channel->options().reconnectLongest)
{}

ListenStream::~ListenStream()
{
    stopWaiting();
    closeStream();
}

void ListenStream::start()
{
    if (m_stopped)
        return;
    connectWithToken(weak_from_this(), m_channel, ++m_generation);
}

// Static and with a weak owner, so that a slow token fetch neither keeps the stream alive nor
// touches it once destroyed. The state is checked after the wait, since cancel() or a newer
// start() may have run meanwhile.
QCoro::Task<void> ListenStream::connectWithToken(std::weak_ptr<ListenStream> weak,
                                                 std::shared_ptr<FirestoreChannel> channel, quint64 generation)
{
    QString token;
    std::exception_ptr failure;
    try {
        const QString fetched = co_await channel->idToken();
        token = fetched;
    } catch (...) {
        // Kept instead of reported at once, so that a failed fetch passes the same checks as a
        // successful one before it reaches the listener.
        failure = std::current_exception();
    }
    const auto stream = weak.lock();
    if (!stream || stream->m_stopped || stream->m_generation != generation)
        co_return;
    if (failure)
        stream->fail(failure);
    else
        stream->open(generation, token);
}

void ListenStream::cancel()
{
    m_stopped = true;
    stopWaiting();
    closeStream();
}

void ListenStream::stopWaiting()
{
    // The id is taken out first, so a second call finds nothing left to forget.
    if (const auto id = std::exchange(m_wakeId, std::nullopt))
        m_channel->connection().forget(*id);
}

void ListenStream::closeStream()
{
    // Cancelling only asks gRPC to end the call. OnDone() still comes later, and its status is
    // ignored once the stream has stopped or moved to a newer generation.
    if (const auto reactor = std::exchange(m_reactor, nullptr))
        reactor->cancel();
}

void ListenStream::open(quint64 generation, const QString &token)
{
    v1::ListenRequest request;
    request.set_database(m_channel->names().database().toStdString());
    v1::Target *target = request.mutable_add_target();
    target->ParseFromString(m_target);
    target->set_target_id(ListenTarget::kTargetId);
    if (!m_results.resumeToken().empty())
        target->set_resume_token(m_results.resumeToken());
    // Only the current mark is dropped. The documents stay, because a resumed stream brings just
    // what changed since the token.
    m_results.restart();
    m_reactor = std::make_shared<Reactor>(weak_from_this(), generation);
    m_reactor->start(m_reactor, *m_channel, token, request.SerializeAsString());
}

void ListenStream::received(quint64 generation, const std::string &bytes)
{
    if (m_stopped || generation != m_generation)
        return;
    const ListenTarget::Step step = m_results.apply(bytes);
    if (step.action == ListenTarget::Step::Action::Fail) {
        fail(step.error);
        return;
    }
    // A response that could be applied shows that the server is back, so the next loss starts
    // again from the shortest wait.
    m_delay.reset();
    m_channel->connection().answered();
    if (step.action == ListenTarget::Step::Action::Snapshot) {
        const auto keepAlive = shared_from_this(); // the callback may cancel this stream
        m_onSnapshot(step.snapshot);
    } else if (step.action == ListenTarget::Step::Action::Relisten) {
        // start() raises the generation, so responses of the closed stream that are still queued
        // will be ignored.
        closeStream();
        start();
    }
}

void ListenStream::ended(quint64 generation, const grpc::Status &status)
{
    if (m_stopped || generation != m_generation)
        return;
    m_reactor.reset();
    if (!isTransient(status.error_code())) {
        fail(std::make_exception_ptr(toCloudError(status)));
        return;
    }
    reconnectLater();
}

void ListenStream::reconnectLater()
{
    // Two events compete to end the wait, the watch's wake-up and the timer. Whichever comes first
    // calls start(), which raises the number, so the other does nothing. If the wait holds 7,
    // start() moves on to 8, and the late event, still carrying 7, returns at the check.
    const quint64 generation = ++m_generation;
    const std::weak_ptr<ListenStream> weak = weak_from_this();
    const auto again = [weak, generation](bool reachable) {
        const auto stream = weak.lock();
        if (!stream || stream->m_stopped || stream->m_generation != generation)
            return;
        if (reachable) {
            stream->m_wakeId.reset(); // the watch has forgotten it
            stream->m_delay.reset();
        } else {
            // The timer came first, so the wake-up is still registered and has to be withdrawn.
            stream->stopWaiting();
        }
        stream->start();
    };
    m_wakeId = m_channel->connection().wakeWhenReachable([again] { again(true); });
    QTimer::singleShot(m_delay.next(), QCoreApplication::instance(), [again] { again(false); });
}

void ListenStream::fail(std::exception_ptr error)
{
    if (m_stopped)
        return;
    // Set before the callback runs, so that a cancel() or another failure from inside it cannot
    // report a second error.
    m_stopped = true;
    closeStream();
    // The callback may release the owner's last reference to this stream.
    const auto keepAlive = shared_from_this();
    if (m_onError)
        m_onError(error);
}

} // namespace firebase
