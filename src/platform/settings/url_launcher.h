#pragma once

#include <QUrl>
#include <functional>

namespace settings {

// Opens web addresses in the default external browser or application.
class UrlLauncher
{
public:
    using Opener = std::function<bool(const QUrl &)>;

    // True when the desktop could open it. Only http and https addresses are opened:
    // addresses may come from the cloud, and a file: or custom scheme could start a program.
    static bool open(const QUrl &url);
    // Tests put a fake in place of the desktop; an empty opener restores the desktop's.
    static void setOpener(Opener opener);
};

} // namespace settings
