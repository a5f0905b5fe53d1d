/*
 * Fills the table of functions through which the program reaches the network module, and exports
 * the one symbol that returns it. The factories give back base-class pointers, so callers need not
 * know the concrete types.
 */
#include "platform/http/network_module.h"

#include "platform/auth/firebase/firebase_auth_backend.h"
#include "platform/functions/firebase/callable_functions_backend.h"
#include "platform/http/network_download.h"
#include "platform/http/network_http_client.h"
#include "platform/storage/firebase/firebase_storage_backend.h"

namespace {

// The entries are matched to the fields of NetworkModule by position, so both must keep the same
// order. The lambdas capture nothing, which lets them convert to plain function pointers, and the
// explicit shared_ptr types make their return types match those pointers exactly.
const http::NetworkModule kModule{
    [] { return std::shared_ptr<http::HttpClient>(std::make_shared<http::NetworkHttpClient>()); },
    http::download,
    [](const settings::DeploymentSettings &settings) {
        return std::shared_ptr<auth::AuthBackend>(firebase::FirebaseAuthBackend::fromSettings(settings));
    },
    [](const settings::DeploymentSettings &settings, http::NetworkModule::TokenSource idToken) {
        return std::shared_ptr<storage::StorageBackend>(
            firebase::FirebaseStorageBackend::fromSettings(settings, std::move(idToken)));
    },
    [](const settings::DeploymentSettings &settings, http::NetworkModule::TokenSource idToken) {
        return std::shared_ptr<functions::FunctionsBackend>(
            firebase::CallableFunctionsBackend::fromSettings(settings, std::move(idToken)));
    },
};

} // namespace

// Matches the entry NetworkModule::instance() looks for.
extern "C" Q_DECL_EXPORT const http::NetworkModule *veloraNetworkModule();

const http::NetworkModule *veloraNetworkModule()
{
    return &kModule;
}
