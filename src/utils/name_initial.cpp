/*
 * Trims first so that a leading blank never becomes the initial, then takes one or two UTF-16
 * units.
 */
#include "utils/name_initial.h"

QString nameInitial(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    const bool pair = trimmed.size() >= 2 && trimmed.at(0).isHighSurrogate() && trimmed.at(1).isLowSurrogate();
    return trimmed.left(pair ? 2 : 1).toUpper();
}
