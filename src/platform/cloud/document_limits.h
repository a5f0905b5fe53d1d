#pragma once

#include "platform/cloud/write.h"

#include <QStringView>

namespace cloud {

// What the document database accepts, as Firestore enforces it. Sizes count UTF-8 bytes.
namespace limits {

constexpr qint64 kMaxDocumentBytes = 1'048'576;
constexpr qint64 kMaxTextBytes = 1'048'487; // one string or bytes value of a document
constexpr qint64 kMaxQueryValueBytes = 1'500; // a query's operand (each element of a list operand)
constexpr qsizetype kMaxNameBytes = 1'500; // a document identifier, a field path
constexpr int kMaxDepth = 20; // maps and lists nested in one field
constexpr int kMaxFieldPathSegments = 20;
constexpr qint64 kMinTimestampSeconds = -62'135'596'800; // 0001-01-01T00:00:00Z
constexpr qint64 kMaxTimestampSeconds = 253'402'300'799; // 9999-12-31T23:59:59Z

} // namespace limits

// The UTF-8 size of text, or limit + 1 as soon as it is known to be larger than limit
// (without reading the rest, so that an oversized text costs nothing).
qsizetype utf8Size(QStringView text, qsizetype limit);

// A name of the form "__x__", which the database keeps for itself.
bool isReservedName(QStringView name);
// A document or collection identifier: not empty, not "." or "..", not reserved, at most kMaxNameBytes.
bool isValidIdentifier(QStringView segment);

// A dotted field path ("address.city", "`a.b`") as the database accepts it in an update, a
// mask or a query: at most kMaxFieldPathSegments names, none reserved, fewer than kMaxNameBytes
// in all (a stored document's own paths may have kMaxNameBytes).
// Throws CloudError(invalid-argument) otherwise.
FieldPath parseFieldPath(const QString &dotted);
void checkFieldPath(const FieldPath &field, int maxSegments = limits::kMaxFieldPathSegments);
// The field path for an error message, cut short.
QString describeFieldPath(const FieldPath &field);

// Checks everything the database checks of one write's own data and cuts its timestamps to
// microseconds, as the database stores them. Throws CloudError(invalid-argument).
void prepareWrite(Write &write);
// Throws CloudError(invalid-argument) unless a document of these fields can be stored: nesting
// within kMaxDepth, at most kMaxDocumentBytes. For the result of a merge, an update or transforms.
void checkDocument(const QString &path, const ValueMap &fields);
// Throws CloudError(invalid-argument) unless value can be compared with field in a query.
void checkQueryValue(const Value &value, const FieldPath &field);

// The size the database counts for a document: its name, its field names and values, and 32.
qint64 documentSize(const QString &path, const ValueMap &fields);

} // namespace cloud
