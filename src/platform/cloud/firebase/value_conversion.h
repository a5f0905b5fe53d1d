#pragma once

#include "platform/cloud/document_data.h"

#include <string>
#include <string_view>

namespace firebase {

class ResourceNames;
class WireWriter;

// cloud::Value <-> google.firestore.v1.Value in wire format, keeping map keys in their order.
// Encoding a sentinel throws CloudError(invalid-argument); malformed input throws data-loss.
void writeValue(WireWriter &out, const cloud::Value &value, const ResourceNames &names);
std::string encodeValue(const cloud::Value &value, const ResourceNames &names);
cloud::Value decodeValue(std::string_view message, const ResourceNames &names);

// The fields of a Document message (name, fields) and a whole decoded Document.
void writeDocument(WireWriter &out, const QString &path, const cloud::ValueMap &fields, const ResourceNames &names);
cloud::DocumentData decodeDocument(std::string_view message, const ResourceNames &names);

cloud::Timestamp decodeTimestamp(std::string_view message);
void writeTimestamp(WireWriter &out, const cloud::Timestamp &timestamp);

} // namespace firebase
