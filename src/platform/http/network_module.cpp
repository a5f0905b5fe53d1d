/*
 * Opens the network module at the first call and keeps its table for later ones. If opening
 * throws, the static stays uninitialised and the next call tries again.
 */
#include "platform/http/network_module.h"

#include "platform/module_library.h"

namespace http {

const NetworkModule &NetworkModule::instance()
{
    static const NetworkModule *const module =
        reinterpret_cast<const NetworkModule *(*)()>(openModuleEntry(kNetworkModule, kNetworkModuleEntry))();
    return *module;
}

} // namespace http
