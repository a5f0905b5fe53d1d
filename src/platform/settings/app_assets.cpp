/*
 * Reads files compiled into the application; text() goes through bytes(), so a missing asset
 * throws from either.
 */
#include "platform/settings/app_assets.h"

#include <QFile>
#include <stdexcept>

namespace settings {

QString AppAssets::resourcePath(const QString &relativePath)
{
    return QStringLiteral(":/assets/") + relativePath;
}

QByteArray AppAssets::bytes(const QString &relativePath)
{
    QFile file(resourcePath(relativePath));
    // An unopened file would read as empty bytes, hiding the missing asset.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Missing application asset %1").arg(file.fileName()).toStdString());
    return file.readAll();
}

QString AppAssets::text(const QString &relativePath)
{
    return QString::fromUtf8(bytes(relativePath));
}

} // namespace settings
