/*
 * Exports one entry point with C linkage, so that a host can find it by its plain name after
 * loading the library, and passes its arguments straight to FirestoreBackend::fromSettings().
 */
#include "platform/cloud/firebase/firestore_module.h"

#include "platform/cloud/firebase/firestore_backend.h"

// Matches firebase::CreateFirestoreBackend.
extern "C" Q_DECL_EXPORT std::shared_ptr<cloud::Backend>
veloraCreateFirestoreBackend(const settings::DeploymentSettings &settings, firebase::IdTokenFunction idToken);

std::shared_ptr<cloud::Backend> veloraCreateFirestoreBackend(const settings::DeploymentSettings &settings,
                                                             firebase::IdTokenFunction idToken)
{
    return firebase::FirestoreBackend::fromSettings(settings, std::move(idToken));
}
