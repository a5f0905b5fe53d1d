#pragma once

#include "platform/service_error.h"

namespace storage {

// A failed storage call ("object-not-found", "invalid-argument", "invalid-url", "unknown", ...).
class StorageError : public ServiceError
{
public:
    using ServiceError::ServiceError;
};

} // namespace storage
