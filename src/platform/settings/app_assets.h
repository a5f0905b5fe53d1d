#pragma once

#include <QByteArray>
#include <QString>

namespace settings {

// Files compiled into the application as Qt resources under ":/assets/"
// (translations "lang/fr.json", the logo, the fonts).
class AppAssets
{
public:
    // ":/assets/" + relativePath, for the loaders that take a file name (images, fonts).
    static QString resourcePath(const QString &relativePath);
    // Throw std::runtime_error when there is no such asset.
    static QByteArray bytes(const QString &relativePath);
    static QString text(const QString &relativePath); // UTF-8
};

} // namespace settings
