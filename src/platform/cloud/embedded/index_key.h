#pragma once

#include "platform/cloud/value.h"

#include <QByteArray>

namespace embedded {

// Keys of the field index: byte strings whose memcmp order agrees with compareValues for
// the scalar values (everything but arrays and maps). Integers and reals share one numeric
// key, so beyond 2^53 a key may stand for several exact values: lookups keep the operand's
// key inside their bounds there, and the query matcher re-checks every candidate.
namespace IndexKey {

// Null, booleans, numbers other than NaN, timestamps, strings, bytes, references, geopoints.
bool isIndexable(const cloud::Value &value);
QByteArray encode(const cloud::Value &value);
// Bounds of all keys of the values of value's type (numbers: integers and reals together).
QByteArray typeStart(const cloud::Value &value);
QByteArray typeEnd(const cloud::Value &value);

} // namespace IndexKey

} // namespace embedded
