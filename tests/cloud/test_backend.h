#pragma once

#include "platform/cloud/backend.h"

#include <memory>

// The backend the behaviour tests run against, on a fresh empty database each call.
std::shared_ptr<cloud::Backend> makeTestBackend();
