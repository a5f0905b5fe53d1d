#pragma once

#include "platform/cloud/value.h"

namespace cloud::FieldValue {

// The commit time of the write, set by the database.
Value serverTimestamp();
// Adds to a number; a missing or non-numeric field becomes the operand.
Value increment(qint64 by);
Value increment(double by);
inline Value increment(int by)
{
    return increment(qint64(by));
}
// Appends the elements not already present; a missing or non-list field becomes a list of them.
Value arrayUnion(ValueList elements);
// Removes every element equal to one of these; a missing or non-list field becomes an empty list.
Value arrayRemove(ValueList elements);
// Deletes the field (in a merge or an update).
Value deleteField();

} // namespace cloud::FieldValue
