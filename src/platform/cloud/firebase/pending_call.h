#pragma once

#include <QCoro/QCoroTask>
#include <grpcpp/support/status.h>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace firebase {

class FirestoreChannel;

struct CallOutcome
{
    grpc::Status status;
    std::vector<std::string> responses; // serialized messages, in arrival order
};

// One call of the service, awaited from the user-interface thread: gRPC completes it on its
// own threads and the awaiting coroutine resumes from this thread's event loop.
// A streaming call sends its one request and gathers every response of the server.
class PendingCall
{
public:
    PendingCall(std::shared_ptr<FirestoreChannel> channel, const char *method, std::string request, bool streaming,
                QString token, std::stop_token stop = {});

    // A call whose stop was requested before it began is not made: it ends at once, cancelled.
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> awaiting);
    CallOutcome await_resume();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// Fetches the token, makes the call, and throws CloudError unless it succeeds.
QCoro::Task<std::vector<std::string>> call(std::shared_ptr<FirestoreChannel> channel, const char *method,
                                           std::string request, bool streaming = false);
// Same, but hands back a failed status instead of throwing. A stop request cancels the call, which
// then ends with the status cancelled.
QCoro::Task<CallOutcome> tryCall(std::shared_ptr<FirestoreChannel> channel, const char *method, std::string request,
                                 bool streaming = false, std::stop_token stop = {});

} // namespace firebase
