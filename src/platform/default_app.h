#pragma once

namespace settings {
class DeploymentSettings;
}

// Sets up the cloud services of the application's default app (document database,
// accounts, storage, callable functions) on the backend the deployment chooses.
// Throws when a backend cannot start (an unreadable database file, a backend this build lacks).
void initialiseDefaultApp(const settings::DeploymentSettings &deployment);
