#include "platform/cloud/firebase/pending_call.h"

#include "platform/cloud/firebase/firestore_channel.h"
#include "platform/cloud/firebase/grpc_error.h"
#include "platform/cloud/firebase/message_bytes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <grpcpp/support/byte_buffer.h>
#include <grpcpp/support/client_callback.h>
#include <optional>

namespace firebase {

struct PendingCall::State
{
    std::shared_ptr<FirestoreChannel> channel;
    std::string method;
    bool streaming = false;
    QString token;
    grpc::ClientContext context;
    grpc::ByteBuffer request;
    grpc::ByteBuffer response;
    CallOutcome outcome;
    std::coroutine_handle<> awaiting;
    std::stop_token stop;
    // After the context, so that it is gone before the context it cancels.
    std::optional<std::stop_callback<std::function<void()>>> cancelOnStop;
};

namespace {

// Runs on a gRPC thread: only posts.
void complete(const std::shared_ptr<PendingCall::State> &state)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [state] { state->awaiting.resume(); }, Qt::QueuedConnection);
}

// A server-streaming method called over the generic stub: one request, then every response.
class StreamReader : public grpc::ClientBidiReactor<grpc::ByteBuffer, grpc::ByteBuffer>
{
public:
    explicit StreamReader(std::shared_ptr<PendingCall::State> state) : m_state(std::move(state)) {}

    void start()
    {
        m_state->channel->stub().PrepareBidiStreamingCall(&m_state->context, m_state->method, {}, this);
        StartWriteLast(&m_state->request, grpc::WriteOptions());
        StartRead(&m_state->response);
        StartCall();
    }

    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        m_state->outcome.responses.push_back(toBytes(m_state->response));
        StartRead(&m_state->response);
    }

    void OnDone(const grpc::Status &status) override
    {
        m_state->outcome.status = status;
        complete(m_state);
        delete this;
    }

private:
    std::shared_ptr<PendingCall::State> m_state;
};

} // namespace

PendingCall::PendingCall(std::shared_ptr<FirestoreChannel> channel, const char *method, std::string request,
                         bool streaming, QString token, std::stop_token stop)
    : m_state(std::make_shared<State>())
{
    m_state->stop = std::move(stop);
    m_state->channel = std::move(channel);
    m_state->method = FirestoreChannel::methodPath(method).toStdString();
    m_state->streaming = streaming;
    m_state->token = std::move(token);
    grpc::Slice slice(request);
    m_state->request = grpc::ByteBuffer(&slice, 1);
}

bool PendingCall::await_ready() const noexcept
{
    // Nothing goes on the wire for it: cancelled as soon as it started, the call could have its
    // stream reset before the stream's opening was sent (gRPC 1.51 does so), and a server that
    // keeps to HTTP/2 answers that by closing the connection, with every other call on it.
    return m_state->stop.stop_requested();
}

void PendingCall::await_suspend(std::coroutine_handle<> awaiting)
{
    const auto state = m_state;
    state->awaiting = awaiting;
    state->channel->prepare(state->context, state->token, true);
    if (state->streaming) {
        (new StreamReader(state))->start();
    } else {
        state->channel->stub().UnaryCall(&state->context, state->method, {}, &state->request, &state->response,
                                         [state](grpc::Status status) {
                                             state->outcome.status = std::move(status);
                                             if (state->outcome.status.ok())
                                                 state->outcome.responses.push_back(toBytes(state->response));
                                             complete(state);
                                         });
    }
    // Once started, since a cancelled context that gRPC has not started would never end. TryCancel is
    // safe from any thread and on a finished call.
    state->cancelOnStop.emplace(state->stop, [context = &state->context] { context->TryCancel(); });
}

CallOutcome PendingCall::await_resume()
{
    // Not suspended: never made (await_ready()).
    if (!m_state->awaiting)
        return {grpc::Status(grpc::StatusCode::CANCELLED, "Cancelled before it was sent"), {}};
    if (m_state->outcome.status.ok())
        m_state->channel->connection().answered();
    return std::move(m_state->outcome);
}

QCoro::Task<CallOutcome> tryCall(std::shared_ptr<FirestoreChannel> channel, const char *method, std::string request,
                                 bool streaming, std::stop_token stop)
{
    const QString token = co_await channel->idToken();
    PendingCall pending(channel, method, std::move(request), streaming, token, std::move(stop));
    CallOutcome outcome = co_await pending;
    co_return outcome;
}

QCoro::Task<std::vector<std::string>> call(std::shared_ptr<FirestoreChannel> channel, const char *method,
                                           std::string request, bool streaming)
{
    CallOutcome outcome = co_await tryCall(std::move(channel), method, std::move(request), streaming);
    if (!outcome.status.ok())
        throw toCloudError(outcome.status);
    std::vector<std::string> responses = std::move(outcome.responses);
    co_return responses;
}

} // namespace firebase
