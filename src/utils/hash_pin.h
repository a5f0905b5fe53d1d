#pragma once

#include <QString>

// Lower-case hexadecimal SHA-256 of the PIN's UTF-8 bytes, as typed (nothing trimmed, no salt).
QString hashPin(const QString &pin);
