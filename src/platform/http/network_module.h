#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QUrl;

namespace settings {
class DeploymentSettings;
}
namespace auth {
class AuthBackend;
}
namespace storage {
class StorageBackend;
}
namespace functions {
class FunctionsBackend;
}

namespace http {

class HttpClient;

// What goes over the network lives in a module of its own (libvelora-network.so, beside the
// program): the HTTP client, image downloads and the Firebase services spoken over REST. It is
// opened at its first use, so that a start on the embedded backend loads neither Qt Network nor
// the libraries it brings (Kerberos, proxy resolution).
struct NetworkModule
{
    using TokenSource = std::function<QCoro::Task<QString>()>;
    // The body of a finished download, or nothing when it failed or took longer than the limit.
    using Downloaded = std::function<void(std::optional<QByteArray>)>;

    std::shared_ptr<HttpClient> (*createHttpClient)();
    // Starts the download of `url` (http, https, file or qrc); `done` is called from the event
    // loop, unless `context` is gone by then.
    void (*download)(const QUrl &url, int timeoutMs, QObject *context, Downloaded done);
    std::shared_ptr<auth::AuthBackend> (*createFirebaseAuth)(const settings::DeploymentSettings &);
    std::shared_ptr<storage::StorageBackend> (*createFirebaseStorage)(const settings::DeploymentSettings &,
                                                                      TokenSource idToken);
    std::shared_ptr<functions::FunctionsBackend> (*createCallableFunctions)(const settings::DeploymentSettings &,
                                                                            TokenSource idToken);

    // The module's entry points, opening it at the first call. Throws std::runtime_error when it
    // cannot be opened.
    static const NetworkModule &instance();
};

inline constexpr const char *kNetworkModule = "velora-network";
inline constexpr const char *kNetworkModuleEntry = "veloraNetworkModule";

} // namespace http
