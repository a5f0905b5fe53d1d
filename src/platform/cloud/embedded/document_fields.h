#pragma once

#include "platform/cloud/value.h"

#include <QStringList>

namespace embedded::DocumentFields {

// The value at a segmented field path; nullptr when absent.
const cloud::Value *find(const cloud::ValueMap &fields, const QStringList &path);
// Sets the value at path, creating the maps on the way (a non-map on the way becomes a map).
// An existing key keeps its place; a new key goes last.
void set(cloud::ValueMap &fields, const QStringList &path, cloud::Value value);
// Removes the value at path; nothing happens when it is absent.
void remove(cloud::ValueMap &fields, const QStringList &path);

} // namespace embedded::DocumentFields
