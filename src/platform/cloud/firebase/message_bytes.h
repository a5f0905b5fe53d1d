#pragma once

#include "platform/cloud/cloud_error.h"

#include <grpcpp/support/byte_buffer.h>
#include <string>

namespace firebase {

// The serialized message a call received; empty when gRPC cannot hand its slices over.
std::string toBytes(const grpc::ByteBuffer &buffer);

// A response of the service, parsed; a malformed one fails with data loss.
template<typename Message>
Message parseMessage(const std::string &bytes)
{
    Message message;
    if (!message.ParseFromString(bytes))
        throw cloud::CloudError(cloud::ErrorCode::DataLoss, QStringLiteral("Malformed response from the database"));
    return message;
}

} // namespace firebase
