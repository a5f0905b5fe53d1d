#pragma once

#include "platform/functions/functions_backend.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace settings {
class DeploymentSettings;
}

namespace firebase {

// Callable Cloud Functions over HTTPS: POST {base}/{name} with {"data": ...}, answered by
// {"result": ...} or {"error": {"status", "message"}}. Must be used on the user-interface thread.
class CallableFunctionsBackend : public functions::FunctionsBackend
{
public:
    // The signed-in account's ID token, or an empty text when no one is signed in.
    using TokenSource = std::function<QCoro::Task<QString>()>;

    // base: "https://{region}-{project}.cloudfunctions.net", without a final slash.
    explicit CallableFunctionsBackend(QString base, TokenSource idToken = {});
    static std::shared_ptr<CallableFunctionsBackend> fromSettings(const settings::DeploymentSettings &settings,
                                                                  TokenSource idToken);
    ~CallableFunctionsBackend() override;

    QCoro::Task<QVariantMap> call(QString name, QVariantMap data) override;

private:
    QString m_base;
    TokenSource m_idToken;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace firebase
