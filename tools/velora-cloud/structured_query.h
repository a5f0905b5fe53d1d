#pragma once

#include "json_value.h"

#include <platform/cloud/query_spec.h>

namespace velora_cloud {

// The query of a file {"parent"?: DOCUMENT, "structuredQuery": {...}} in the web interface's
// form: from (one collection), where (field filters joined by AND), orderBy, limit.
// Throws ToolError for anything malformed or beyond what the database's queries can do.
cloud::QuerySpec parseStructuredQuery(const JsonValue &file);

} // namespace velora_cloud
