#pragma once

#include "platform/http/network_module.h"

namespace http {

// A download through one network manager of the module; see NetworkModule::download.
void download(const QUrl &url, int timeoutMs, QObject *context, NetworkModule::Downloaded done);

} // namespace http
