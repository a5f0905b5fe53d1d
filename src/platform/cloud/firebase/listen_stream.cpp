#include "platform/cloud/firebase/listen_stream.h"

#include "platform/cloud/firebase/firestore_channel.h"
#include "platform/cloud/firebase/grpc_error.h"
#include "platform/cloud/firebase/message_bytes.h"
#include "platform/cloud/firebase/value_conversion.h"
#include "platform/cloud/firebase/wire_reader.h"

#include "platform/cloud/embedded/query_matcher.h"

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

constexpr int kTargetId = 1;
constexpr int kFirstRetryMillis = 1000;
constexpr int kMaxRetryMillis = 60000;

// Codes after which listening again may succeed.
bool isTransient(grpc::StatusCode code)
{
    switch (code) {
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

bool containsTarget(const google::protobuf::RepeatedField<qint32> &ids)
{
    return std::find(ids.begin(), ids.end(), kTargetId) != ids.end();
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
        m_self = self;
        channel.prepare(m_context, token, false);
        grpc::Slice slice(request);
        m_request = grpc::ByteBuffer(&slice, 1);
        channel.stub().PrepareBidiStreamingCall(&m_context, FirestoreChannel::methodPath("Listen").toStdString(), {},
                                                this);
        StartWrite(&m_request);
        StartRead(&m_response);
        StartCall();
    }

    void cancel() { m_context.TryCancel(); }

    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        post([generation = m_generation, bytes = toBytes(m_response)](ListenStream &owner) {
            owner.received(generation, bytes);
        });
        StartRead(&m_response);
    }

    void OnDone(const grpc::Status &status) override
    {
        post([generation = m_generation, status](ListenStream &owner) { owner.ended(generation, status); });
        m_self.reset();
    }

private:
    void post(std::function<void(ListenStream &)> delivery)
    {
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
    : m_channel(std::move(channel)), m_target(std::move(target)), m_query(std::move(query)),
      m_onSnapshot(std::move(onSnapshot)), m_onError(std::move(onError))
{}

ListenStream::~ListenStream()
{
    closeStream();
}

void ListenStream::start()
{
    if (m_stopped)
        return;
    connectWithToken(weak_from_this(), m_channel, ++m_generation);
}

QCoro::Task<void> ListenStream::connectWithToken(std::weak_ptr<ListenStream> weak,
                                                 std::shared_ptr<FirestoreChannel> channel, quint64 generation)
{
    QString token;
    std::exception_ptr failure;
    try {
        const QString fetched = co_await channel->idToken();
        token = fetched;
    } catch (...) {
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
    closeStream();
}

void ListenStream::closeStream()
{
    if (const auto reactor = std::exchange(m_reactor, nullptr))
        reactor->cancel();
}

void ListenStream::open(quint64 generation, const QString &token)
{
    v1::ListenRequest request;
    request.set_database(m_channel->names().database().toStdString());
    v1::Target *target = request.mutable_add_target();
    target->ParseFromString(m_target);
    target->set_target_id(kTargetId);
    if (!m_resumeToken.empty())
        target->set_resume_token(m_resumeToken);
    m_current = false;
    m_reactor = std::make_shared<Reactor>(weak_from_this(), generation);
    m_reactor->start(m_reactor, *m_channel, token, request.SerializeAsString());
}

void ListenStream::received(quint64 generation, const std::string &bytes)
{
    if (m_stopped || generation != m_generation)
        return;
    try {
        const auto response = parseMessage<v1::ListenResponse>(bytes);
        m_failures = 0;
        const auto &names = m_channel->names();
        switch (response.response_type_case()) {
        case v1::ListenResponse::kTargetChange: {
            const v1::TargetChange &change = response.target_change();
            const bool ours = change.target_ids().empty() || containsTarget(change.target_ids());
            if (change.target_change_type() == v1::TargetChange::REMOVE && ours) {
                // A removal without a cause still ends the listener: the server will send nothing more.
                const grpc::Status status = change.cause().code() == 0
                    ? grpc::Status(grpc::StatusCode::CANCELLED, "The listen target was removed")
                    : grpc::Status(grpc::StatusCode(change.cause().code()), change.cause().message());
                fail(std::make_exception_ptr(toCloudError(status)));
                return;
            }
            if (ours && !change.resume_token().empty())
                m_resumeToken = change.resume_token();
            if (change.target_change_type() == v1::TargetChange::RESET && ours) {
                m_documents.clear();
                m_current = false;
            } else if (change.target_change_type() == v1::TargetChange::CURRENT && ours) {
                m_current = true;
            } else if (change.target_change_type() == v1::TargetChange::NO_CHANGE && change.target_ids().empty()
                       && m_current) {
                emitIfChanged();
            }
            break;
        }
        case v1::ListenResponse::kDocumentChange: {
            const v1::DocumentChange &change = response.document_change();
            const auto raw = findField(bytes, v1::ListenResponse::kDocumentChangeFieldNumber);
            const auto document = raw ? findField(*raw, v1::DocumentChange::kDocumentFieldNumber) : std::nullopt;
            if (containsTarget(change.target_ids()) && document) {
                cloud::DocumentData data = decodeDocument(*document, names);
                const QString path = data.path;
                m_documents.insert(path, std::move(data));
            } else if (containsTarget(change.removed_target_ids())) {
                m_documents.remove(names.pathOf(QString::fromStdString(change.document().name())));
            }
            break;
        }
        case v1::ListenResponse::kDocumentDelete:
            m_documents.remove(names.pathOf(QString::fromStdString(response.document_delete().document())));
            break;
        case v1::ListenResponse::kDocumentRemove:
            m_documents.remove(names.pathOf(QString::fromStdString(response.document_remove().document())));
            break;
        case v1::ListenResponse::kFilter:
            if (response.filter().count() != m_documents.size()) {
                // Our copy missed a removal: listen again from scratch.
                m_resumeToken.clear();
                m_documents.clear();
                closeStream();
                start();
            }
            break;
        default: break;
        }
    } catch (...) {
        fail(std::current_exception());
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
    const int delay = std::min(kMaxRetryMillis, kFirstRetryMillis << std::min(m_failures, 6));
    ++m_failures;
    const quint64 generation = ++m_generation;
    const std::weak_ptr<ListenStream> weak = weak_from_this();
    QTimer::singleShot(delay, QCoreApplication::instance(), [weak, generation] {
        const auto stream = weak.lock();
        if (stream && !stream->m_stopped && stream->m_generation == generation)
            stream->start();
    });
}

void ListenStream::emitIfChanged()
{
    QList<cloud::DocumentData> documents = m_documents.values();
    if (m_query) {
        embedded::QueryMatcher(*m_query).orderAndLimit(documents);
    }
    QList<std::pair<QString, cloud::Timestamp>> versions;
    versions.reserve(documents.size());
    for (const cloud::DocumentData &document : documents)
        versions.append({document.path, document.updateTime});
    if (m_emitted && versions == m_lastEmitted)
        return;
    m_emitted = true;
    m_lastEmitted = versions;
    const auto keepAlive = shared_from_this(); // the callback may cancel this stream
    m_onSnapshot(documents);
}

void ListenStream::fail(std::exception_ptr error)
{
    if (m_stopped)
        return;
    m_stopped = true;
    closeStream();
    const auto keepAlive = shared_from_this();
    if (m_onError)
        m_onError(error);
}

} // namespace firebase
