#pragma once

#include "platform/cloud/cloud_error.h"

#include <grpcpp/support/status.h>

namespace firebase {

// The database error a failed call's status stands for, code for code.
cloud::CloudError toCloudError(const grpc::Status &status);

} // namespace firebase
