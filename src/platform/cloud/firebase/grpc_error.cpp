/*
 * Turns the final status of a gRPC call into the error type of the cloud layer, so that code above
 * can handle failures without knowing gRPC's codes. The message text is carried over unchanged.
 */
#include "platform/cloud/firebase/grpc_error.h"

namespace firebase {
namespace {

cloud::ErrorCode codeOf(grpc::StatusCode code)
{
    using cloud::ErrorCode;
    switch (code) {
    case grpc::StatusCode::CANCELLED: return ErrorCode::Cancelled;
    case grpc::StatusCode::INVALID_ARGUMENT: return ErrorCode::InvalidArgument;
    case grpc::StatusCode::DEADLINE_EXCEEDED: return ErrorCode::DeadlineExceeded;
    case grpc::StatusCode::NOT_FOUND: return ErrorCode::NotFound;
    case grpc::StatusCode::ALREADY_EXISTS: return ErrorCode::AlreadyExists;
    case grpc::StatusCode::PERMISSION_DENIED: return ErrorCode::PermissionDenied;
    case grpc::StatusCode::RESOURCE_EXHAUSTED: return ErrorCode::ResourceExhausted;
    case grpc::StatusCode::FAILED_PRECONDITION: return ErrorCode::FailedPrecondition;
    case grpc::StatusCode::ABORTED: return ErrorCode::Aborted;
    case grpc::StatusCode::OUT_OF_RANGE: return ErrorCode::OutOfRange;
    case grpc::StatusCode::UNIMPLEMENTED: return ErrorCode::Unimplemented;
    case grpc::StatusCode::INTERNAL: return ErrorCode::Internal;
    case grpc::StatusCode::UNAVAILABLE: return ErrorCode::Unavailable;
    case grpc::StatusCode::DATA_LOSS: return ErrorCode::DataLoss;
    case grpc::StatusCode::UNAUTHENTICATED: return ErrorCode::Unauthenticated;
    // Takes UNKNOWN, numbers outside the enumeration, and also OK: a successful status passed in
    // would still come out as an error. Callers therefore rule out success first, or put another
    // code in its place.
    default: return ErrorCode::Unknown;
    }
}

} // namespace

cloud::CloudError toCloudError(const grpc::Status &status)
{
    return cloud::CloudError(codeOf(status.error_code()), QString::fromStdString(status.error_message()));
}

} // namespace firebase
