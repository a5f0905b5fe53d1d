#pragma once

#include <QFile>
#include <QString>

namespace test {

// Whether a file whose name contains `name` is mapped into this process (Linux).
inline bool isLoaded(const QString &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(name);
}

} // namespace test
