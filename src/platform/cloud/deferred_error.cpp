/*
 * Reports an error through the event loop; a flag shared by the timer and the subscription lets a
 * cancel silence the pending callback.
 */
#include "platform/cloud/deferred_error.h"

#include <QTimer>
#include <memory>

namespace cloud {

Subscription deliverErrorLater(std::function<void(std::exception_ptr)> onError, std::exception_ptr error)
{
    auto active = std::make_shared<bool>(true);
    QTimer::singleShot(0, [active, onError = std::move(onError), error] {
        if (*active && onError)
            onError(error);
    });
    return Subscription([active] { *active = false; });
}

} // namespace cloud
