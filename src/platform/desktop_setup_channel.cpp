#include "platform/desktop_setup_channel.h"

#include "platform/auth/auth.h"

#include <QCoro/QCoroTimer>
#include <chrono>

QCoro::Task<void> DesktopSetupChannel::invokeMethod(QString method)
{
    // The host answers on a later turn of the event loop, as a native channel does.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (method != QLatin1String("disableKeychainGroup"))
        throw Failure(QStringLiteral("not-implemented"),
                      QStringLiteral("No method %1 on %2").arg(method, QLatin1String(kName)));
    if (!auth::Auth::hasDefault())
        throw Failure(QStringLiteral("unavailable"), QStringLiteral("No authentication client to reconfigure"));
    auth::Auth::instance().useSessionOnlyStore();
}
