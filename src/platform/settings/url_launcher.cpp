/*
 * Checks an address's scheme and host before passing it to the replacement opener, if one is set,
 * or else to the desktop.
 */
#include "platform/settings/url_launcher.h"

#include <QDesktopServices>

namespace settings {

namespace {

UrlLauncher::Opener &opener()
{
    // Starts empty, which open() takes to mean the desktop.
    static UrlLauncher::Opener current;
    return current;
}

} // namespace

bool UrlLauncher::open(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void UrlLauncher::setOpener(Opener replacement)
{
    opener() = std::move(replacement);
}

} // namespace settings
