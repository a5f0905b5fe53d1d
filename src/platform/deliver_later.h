#pragma once

#include "platform/subscription.h"

#include <exception>
#include <functional>

// Runs delivery once, from the event loop on its next turn, unless the returned subscription is
// cancelled first: what a source that already knows its one answer hands its listener.
Subscription deliverLater(std::function<void()> delivery);

// The same for a failure known before any source opens.
Subscription deliverErrorLater(std::function<void(std::exception_ptr)> onError, std::exception_ptr error);
