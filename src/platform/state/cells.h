#pragma once

// The reactive cells: definitions, the container that holds their values, AsyncValue.
#include "async_value.h"
#include "container.h"
#include "disposal.h"
#include "family.h"
#include "future_provider.h"
#include "provider.h"
#include "ref.h"
#include "state_notifier.h"
#include "state_notifier_provider.h"
#include "state_provider.h"
#include "stream_provider.h"
