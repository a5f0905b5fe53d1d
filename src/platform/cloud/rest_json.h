#pragma once

#include "platform/cloud/document_data.h"
#include "platform/cloud/value.h"
#include "platform/json/json_value.h"

// Values and documents in the JSON form of the database's web interface: {"integerValue": "3"},
// {"timestampValue": "2026-12-15T09:30:00.123456Z"}, {"mapValue": {"fields": {...}}}, ...
namespace cloud::rest_json {

// "projects/{projectId}/databases/(default)/documents"
QString documentsRoot(const QString &projectId);
// The full name of the document at path, as references and document names are written.
QString fullName(const QString &projectId, const QString &documentPath);
// A document path from a bare path or a full name of any project's default database; throws
// CloudError (invalid-argument) naming where unless it names a document.
QString documentPathFromName(const QString &name, const QString &where);

// References are written as full names of projectId's database. Like the web interface, an empty
// list or map has no "values" or "fields" member.
json::JsonValue encodeValue(const Value &value, const QString &projectId);
json::JsonValue encodeFields(const ValueMap &fields, const QString &projectId);
// {"name": name, "fields": {...}, "createTime": ..., "updateTime": ...}; no "fields" when there
// are none.
json::JsonValue encodeDocument(const DocumentData &document, const QString &name, const QString &projectId);

// Exactly one member per typed value, each of its own JSON type; anything else throws CloudError
// (invalid-argument) naming where, a field path such as "documents[2].fields.price".
Value decodeValue(const json::JsonValue &typed, const QString &where);
ValueMap decodeFields(const json::JsonValue &fields, const QString &where);

// The forgiving reading of a typed value that the profile fallback uses. Members are tried in the
// order stringValue, booleanValue, integerValue, doubleValue, nullValue, timestampValue,
// arrayValue, mapValue; the first three and doubleValue take their JSON value as it is (numbers as
// reals); what none of them covers (references, points, bytes, ...), an unreadable integer or an
// unreadable time gives null. Throws CloudError (invalid-argument) only when a list or a map is
// not made of typed values.
Value decodeValueLeniently(const json::JsonValue &typed, const QString &where);

// The member "name" of an object, quoted in messages the way a reader finds it.
QString describeMember(const QString &where, const QString &name);

} // namespace cloud::rest_json
