#pragma once

#include "platform/cloud/value.h"

#include <QByteArray>

namespace embedded {

// The compact binary form in which documents are stored: a tag byte per value, varints
// for lengths and integers. Keeps everything a Value holds: integers apart from reals,
// the exact bits of doubles (NaN, -0.0), nanoseconds, the insertion order of maps.
namespace ValueCodec {

QByteArray encodeFields(const cloud::ValueMap &fields);
// Throws CloudError(data-loss) when data is not a well-formed encoding.
cloud::ValueMap decodeFields(const QByteArray &data);

QByteArray encode(const cloud::Value &value);
cloud::Value decode(const QByteArray &data);

} // namespace ValueCodec

} // namespace embedded
