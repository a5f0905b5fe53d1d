#pragma once

#include <QString>

namespace storage {

// Throws StorageError "invalid-argument" for an object path that either store refuses, so that
// both accept the same paths: empty, empty / "." / ".." segments, NUL, backslash or colon
// (separators, drive letters or alternate data streams on Windows).
void checkObjectPath(const QString &objectPath);

// Throws StorageError "invalid-argument" for objectPath, refused for `why`; the message quotes
// only the path's beginning.
[[noreturn]] void refuseObjectPath(const QString &objectPath, const QString &why);

} // namespace storage
