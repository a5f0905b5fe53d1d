#pragma once

#include "platform/cloud/backend.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace settings {
class DeploymentSettings;
}

namespace firebase {

// The Firestore backend lives in a module of its own (libvelora-firestore.so, beside the
// program), opened only when the deployment chooses the Firebase backend. Its one entry point:
// the backend of the deployment's service, calling idToken for the caller's identity.
using IdTokenFunction = std::function<QCoro::Task<QString>()>;
using CreateFirestoreBackend = std::shared_ptr<cloud::Backend> (*)(const settings::DeploymentSettings &,
                                                                   IdTokenFunction idToken);

inline constexpr const char *kFirestoreModule = "velora-firestore";
inline constexpr const char *kCreateFirestoreBackend = "veloraCreateFirestoreBackend";

} // namespace firebase
