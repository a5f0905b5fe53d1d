#pragma once

#include "platform/cloud/query_spec.h"

#include "google/firestore/v1/query.pb.h"

namespace firebase {

class ResourceNames;

// The structured query of spec (its parent is names.queryParent(spec.collection)).
// Throws CloudError(invalid-argument) on a malformed field path or a sentinel operand.
google::firestore::v1::StructuredQuery toStructuredQuery(const cloud::QuerySpec &spec, const ResourceNames &names);

} // namespace firebase
