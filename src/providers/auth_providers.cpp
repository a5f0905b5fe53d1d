#include "providers/auth_providers.h"

#include "providers/profile_unavailable_error.h"

#include "platform/auth/auth.h"
#include "platform/stoppable_sleep.h"

#include <stop_token>

namespace {

std::chrono::milliseconds &retryDelay()
{
    static std::chrono::milliseconds delay = kDefaultProfileRetryDelay;
    return delay;
}

// Which account the profile is to be loaded for. A new serial is a new request even for the
// same account; an unchanged request leaves the profile cell alone.
struct ProfileRequest
{
    std::optional<QString> uid;
    quint64 serial = 0;

    bool operator==(const ProfileRequest &) const = default;
};

// The last request of one container, so that a delivery can give it again unchanged.
const state::Provider<std::shared_ptr<ProfileRequest>> lastProfileRequestProvider{
    [](state::Ref &) { return std::make_shared<ProfileRequest>(); }};

ProfileRequest buildProfileRequest(state::Ref &ref)
{
    const std::shared_ptr<ProfileRequest> last = ref.read(lastProfileRequestProvider);
    const std::shared_ptr<AuthService> service = ref.read(authServiceProvider);
    // Raises the account's failure when it never had a value.
    const std::optional<std::optional<auth::User>> delivered = ref.watchValue(authStateProvider);
    if (!delivered)
        return {};
    const std::optional<auth::User> &user = *delivered;
    // Asked on every delivery, so that a delivery of another account or of none resets the
    // service's count of its own refreshes.
    const bool ownRefresh = service->takeOwnRefresh(user);
    if (!user) {
        *last = ProfileRequest{std::nullopt, last->serial};
        return *last;
    }
    if (ownRefresh && last->uid == user->uid)
        return *last;
    *last = ProfileRequest{user->uid, last->serial + 1};
    return *last;
}

const state::Provider<ProfileRequest> profileRequestProvider{&buildProfileRequest};

} // namespace

std::chrono::milliseconds profileRetryDelay()
{
    return retryDelay();
}

void setProfileRetryDelay(std::chrono::milliseconds delay)
{
    retryDelay() = delay;
}

namespace providers_detail {

std::shared_ptr<AuthService> buildAuthService(state::Ref &)
{
    return std::make_shared<AuthService>();
}

Stream<std::optional<auth::User>> buildAuthState(state::Ref &)
{
    return auth::Auth::instance().idTokenChanges();
}

QCoro::Task<std::optional<UserModel>> buildUserModel(state::Ref &ref)
{
    const ProfileRequest request = ref.watch(profileRequestProvider);
    if (!request.uid)
        co_return std::nullopt;
    const QString uid = *request.uid;
    const std::shared_ptr<AuthService> service = ref.read(authServiceProvider);
    // The wait between attempts ends with the computation: replaced, dropped or its container gone.
    std::stop_source ended;
    ref.onDispose([ended]() mutable { ended.request_stop(); });
    for (int attempt = 1; attempt <= kProfileLoadAttempts; ++attempt) {
        if (attempt > 1) {
            QCoro::Task<> pause = sleepUnlessStopped(profileRetryDelay(), ended.get_token());
            co_await pause;
            // Raises once this computation was replaced, ending the attempts nobody awaits.
            ref.read(authServiceProvider);
        }
        std::optional<UserModel> profile = co_await service->getUserModel(uid);
        if (profile)
            co_return profile;
    }
    throw ProfileUnavailableError(uid);
}

} // namespace providers_detail
