#pragma once

#include "json_value.h"

#include <platform/cloud/document_data.h>
#include <platform/cloud/value.h>

namespace velora_cloud {

// Values in the JSON form of the database's web interface: {"integerValue": "3"},
// {"timestampValue": "2026-12-15T09:30:00.123456Z"}, {"mapValue": {"fields": {...}}}, ...
// Decoding throws ToolError naming where (a field path such as "documents[2].fields.price").
namespace rest_json {

inline const QString kProjectId = QStringLiteral("demo-velora");

// "projects/demo-velora/databases/(default)/documents"
QString documentsRoot();
// The full name of the document at path, as references and names are written.
QString fullName(const QString &documentPath);
// A document path from a bare path or a full name of any project's default database;
// throws unless it names a document.
QString documentPathFromName(const QString &name, const QString &where);

JsonValue encodeValue(const cloud::Value &value);
JsonValue encodeFields(const cloud::ValueMap &fields);
// {"name": PATH, "fields": {...}, "createTime": ..., "updateTime": ...}
JsonValue encodeDocument(const cloud::DocumentData &document);

cloud::Value decodeValue(const JsonValue &json, const QString &where);
cloud::ValueMap decodeFields(const JsonValue &json, const QString &where);

// The member "name" of an object, quoting it in messages the way a reader finds it.
QString describeMember(const QString &where, const QString &name);

} // namespace rest_json

} // namespace velora_cloud
