#pragma once

#include <QString>

namespace firebase {

// Throws StorageError "invalid-argument" for an object path that the embedded store would
// refuse too, so that both stores accept the same paths: empty, empty / "." / ".." segments,
// NUL, backslash or colon.
void checkObjectPath(const QString &objectPath);

} // namespace firebase
