/*
 * Joins the slices of a gRPC buffer, in order, into one contiguous string, the form in which
 * messages are parsed here.
 */
#include "platform/cloud/firebase/message_bytes.h"

#include <vector>

namespace firebase {

std::string toBytes(const grpc::ByteBuffer &buffer)
{
    std::vector<grpc::Slice> slices;
    std::string bytes;
    if (!buffer.Dump(&slices).ok())
        return bytes;
    for (const grpc::Slice &slice : slices)
        bytes.append(reinterpret_cast<const char *>(slice.begin()), slice.size());
    return bytes;
}

} // namespace firebase
