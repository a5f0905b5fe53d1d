#pragma once

#include "platform/subscription.h"

#include <exception>
#include <functional>

namespace cloud {

// A subscription that only reports error, on the next turn of the event loop, unless cancelled first.
Subscription deliverErrorLater(std::function<void(std::exception_ptr)> onError, std::exception_ptr error);

} // namespace cloud
