#pragma once

#include <QString>

// The letter an avatar shows for a name: its first character, upper-cased, whole when it lies
// outside the basic plane; "?" for a name that is empty or only spaces.
QString nameInitial(const QString &name);
