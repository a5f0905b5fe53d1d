#pragma once

#include <QFuture>
#include <QString>

namespace settings {
class DeploymentSettings;
}

// Sets up the cloud services of the application's default app (document database,
// accounts, storage, callable functions) on the backend the deployment chooses.
// Throws when a backend cannot start (an unreadable database file, a backend this build lacks).
void initialiseDefaultApp(const settings::DeploymentSettings &deployment);

// Finishes with why the application must not go on with what initialiseDefaultApp() set up
// last, or with an empty text when nothing is wrong: its local database file is damaged. The
// file is checked while the window opens, and takes no write until it is found sound.
QFuture<QString> defaultAppRefusal();
