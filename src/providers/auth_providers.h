#pragma once

#include "models/user_model.h"
#include "platform/auth/user.h"
#include "platform/state/cells.h"
#include "services/auth_service.h"

#include <chrono>
#include <memory>
#include <optional>

namespace providers_detail {
std::shared_ptr<AuthService> buildAuthService(state::Ref &ref);
Stream<std::optional<auth::User>> buildAuthState(state::Ref &ref);
QCoro::Task<std::optional<UserModel>> buildUserModel(state::Ref &ref);
} // namespace providers_detail

// One AuthService on the default app's authentication, database and storage.
inline const state::Provider<std::shared_ptr<AuthService>> authServiceProvider{&providers_detail::buildAuthService};

// The signed-in account, or nothing; delivered on sign-in, sign-out and every ID-token refresh.
inline const state::StreamProvider<std::optional<auth::User>> authStateProvider{&providers_detail::buildAuthState};

// The signed-in account's profile; nothing while no account is signed in. Loaded again on
// each delivery of the account, except one that only reports the token refresh made by a
// profile load. Fails with ProfileUnavailableError when every attempt found no profile.
inline const state::FutureProvider<std::optional<UserModel>> userModelProvider{&providers_detail::buildUserModel};

inline constexpr int kProfileLoadAttempts = 3;
inline constexpr std::chrono::milliseconds kDefaultProfileRetryDelay{3000};

// The wait before each attempt after the first; tests shorten it.
std::chrono::milliseconds profileRetryDelay();
void setProfileRetryDelay(std::chrono::milliseconds delay);
