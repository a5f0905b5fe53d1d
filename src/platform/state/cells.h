#pragma once

// The reactive cells: definitions, the container that holds their values, AsyncValue.
#include "platform/state/async_value.h"
#include "platform/state/container.h"
#include "platform/state/disposal.h"
#include "platform/state/family.h"
#include "platform/state/future_provider.h"
#include "platform/state/provider.h"
#include "platform/state/ref.h"
#include "platform/state/state_notifier.h"
#include "platform/state/state_notifier_provider.h"
#include "platform/state/state_provider.h"
#include "platform/state/stream_provider.h"
