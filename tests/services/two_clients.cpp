/*
 * Builds a pair of database clients that share one new, empty store, on the emulator or on a
 * temporary SQLite file, as an environment variable selects.
 */
#include "services/two_clients.h"

#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"

#ifdef VELORA_HAVE_FIREBASE
#include "platform/cloud/firebase/firestore_backend.h"
#endif

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtGlobal>

namespace test {

namespace {

#ifdef VELORA_HAVE_FIREBASE
std::shared_ptr<cloud::Backend> firestoreClient(const QString &projectId)
{
    const QString host = qEnvironmentVariable("VELORA_FIRESTORE_EMULATOR");
    if (host.isEmpty())
        qFatal("VELORA_FIRESTORE_EMULATOR (host:port) is not set");
    firebase::FirestoreOptions options;
    options.host = host;
    options.projectId = projectId;
    // The Firestore emulator takes the bearer token "owner" as an administrator, so security rules
    // don't apply to these clients.
    options.idToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("owner"); };
    return std::make_shared<firebase::FirestoreBackend>(std::move(options));
}
#endif

} // namespace

TwoClients makeTwoClients()
{
    if (qEnvironmentVariable("VELORA_TEST_BACKEND") == QLatin1String("firebase")) {
#ifdef VELORA_HAVE_FIREBASE
        // A project of its own per call: an empty database.
        static int projects = 0;
        // The process id keeps parallel test programs apart and the counter keeps calls apart: the
        // second call in process 4711 uses velora-writers-4711-2.
        const QString projectId =
            QStringLiteral("velora-writers-%1-%2").arg(QCoreApplication::applicationPid()).arg(++projects);
        return TwoClients{nullptr, cloud::Database(firestoreClient(projectId)),
                          cloud::Database(firestoreClient(projectId))};
#else
        qFatal("This build has no Firestore backend");
#endif
    }
    auto folder = std::make_shared<QTemporaryDir>();
    const QString file = folder->filePath(QStringLiteral("velora.db"));
    auto page = embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(file));
    auto other = embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(file));
    // The temporary folder is deleted with its last owner. Members are destroyed in reverse order,
    // so the result lets go of both databases before the folder.
    return TwoClients{folder, cloud::Database(page), cloud::Database(other)};
}

} // namespace test
