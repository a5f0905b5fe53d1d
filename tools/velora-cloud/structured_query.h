#pragma once

#include "platform/cloud/query_spec.h"
#include "platform/json/json_value.h"

namespace velora_cloud {

// The query of a file {"parent"?: DOCUMENT, "structuredQuery": {...}} in the web interface's
// form: from (one collection), where (field filters joined by AND), orderBy, limit.
// Throws ToolError for anything malformed or beyond what the database's queries can do.
cloud::QuerySpec parseStructuredQuery(const json::JsonValue &file);

} // namespace velora_cloud
