#pragma once

#include "platform/service_error.h"

namespace auth {

// A failed authentication call; code() is the client libraries' code string
// ("wrong-password", "keychain-error", ...).
class AuthError : public ServiceError
{
public:
    using ServiceError::ServiceError;
};

} // namespace auth
