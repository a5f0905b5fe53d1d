#pragma once

#include <QFuture>
#include <QString>

#include <memory>

namespace auth {
class CredentialStore;
}

namespace settings {
class DeploymentSettings;
}

// Sets up the cloud services of the application's default app (document database,
// accounts, storage, callable functions) on the backend the deployment chooses.
// The signed-in session is kept in `credentials`, the desktop's keyring when none is given.
// Throws when a backend cannot start (an unreadable database file, a backend this build lacks).
void initialiseDefaultApp(const settings::DeploymentSettings &deployment,
                          std::shared_ptr<auth::CredentialStore> credentials = nullptr);

// Finishes with why the application must not go on with what initialiseDefaultApp() set up
// last, or with an empty text when nothing is wrong: its local database file is damaged. The
// file is checked while the window opens, and takes no write until it is found sound.
QFuture<QString> defaultAppRefusal();
