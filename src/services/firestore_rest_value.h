#pragma once

#include "platform/cloud/value.h"

#include <QJsonObject>

// One typed value of the database's web JSON form ({"integerValue": "42"}, {"mapValue":
// {"fields": {...}}}, ...) as the profile fallback reads it. Members are tried in the order
// stringValue, booleanValue, integerValue, doubleValue, nullValue, timestampValue,
// arrayValue, mapValue; what none of them covers (references, points, bytes, ...), an
// unreadable integer or an unreadable time gives a null Value. Throws CloudError
// (invalid-argument) when a list element or a map entry is not a JSON object.
cloud::Value parseFirestoreValue(const QJsonObject &typedValue);
