#pragma once

#include "platform/cloud/timestamp.h"
#include "platform/cloud/write.h"

#include <optional>

namespace embedded::WriteApplier {

// The fields of a document after one write, as the database commits it: precondition,
// then the fields (replaced, or set and deleted along the mask), then the transforms in order.
// current is the document before the write, nullopt when it does not exist; the result
// is nullopt for a deletion. Throws CloudError when the precondition fails.
std::optional<cloud::ValueMap> apply(const cloud::Write &write, const std::optional<cloud::ValueMap> &current,
                                     cloud::Timestamp commitTime);

// One transform applied to a field's current value (nullptr when absent).
cloud::Value transform(const cloud::FieldTransform &transform, const cloud::Value *current,
                       cloud::Timestamp commitTime);

} // namespace embedded::WriteApplier
