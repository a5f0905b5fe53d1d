#pragma once

#include "platform/service_error.h"

namespace functions {

// A callable function that failed: the code as the client libraries spell it
// ("failed-precondition", "invalid-argument", "not-found", "internal", ...) and a
// message meant for the person using the application (it may be empty).
class FunctionError : public ServiceError
{
public:
    using ServiceError::ServiceError;
};

} // namespace functions
