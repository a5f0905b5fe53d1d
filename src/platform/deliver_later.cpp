/*
 * Posts a callback to the event loop with a zero timer; the timer and the returned Subscription
 * share one flag, which cancelling clears so that the callback is skipped.
 */
#include "platform/deliver_later.h"

#include <QTimer>
#include <memory>

Subscription deliverLater(std::function<void()> delivery)
{
    auto active = std::make_shared<bool>(true);
    QTimer::singleShot(0, [active, delivery = std::move(delivery)] {
        if (*active)
            delivery();
    });
    return Subscription([active] { *active = false; });
}

Subscription deliverErrorLater(std::function<void(std::exception_ptr)> onError, std::exception_ptr error)
{
    return deliverLater([onError = std::move(onError), error] {
        if (onError)
            onError(error);
    });
}
