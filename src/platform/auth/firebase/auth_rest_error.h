#pragma once

#include "platform/auth/auth_error.h"

namespace firebase {

struct RestReply;

// The AuthError of a failed Identity Toolkit or Secure Token exchange: the service's
// message ("EMAIL_NOT_FOUND", "TOO_MANY_ATTEMPTS_TRY_LATER : ...") as the client code string.
auth::AuthError authErrorOf(const RestReply &reply);

} // namespace firebase
