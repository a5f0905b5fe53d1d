#pragma once

#include "platform/cloud/query_spec.h"
#include "platform/json/json_value.h"

namespace velora_cloud {

// A query of the web interface, as the local database runs it.
struct StructuredQuery
{
    cloud::QuerySpec spec;
    // A filter of the file matches no document whatever the data: on the wire an EQUAL with a
    // null or NaN operand, or a NOT_EQUAL with a null one (the null and NaN tests are unary filters).
    bool matchesNothing = false;
};

// The query of a file {"parent"?: DOCUMENT, "structuredQuery": {...}} in the web interface's
// form: from (one collection), where (field and unary filters joined by AND), orderBy, limit.
// Throws ToolError for anything malformed or beyond what the database's queries can do.
StructuredQuery parseStructuredQuery(const json::JsonValue &file);

} // namespace velora_cloud
