/*
 * Chooses the backend for a test run from the environment: Firestore when VELORA_TEST_BACKEND is
 * exactly "firebase", and otherwise the embedded backend on an in-memory SQLite database, which
 * needs no setup and leaves no file behind.
 */
#include "cloud/test_backend.h"

#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"

#ifdef VELORA_HAVE_FIREBASE
#include "platform/cloud/firebase/firestore_backend.h"
#endif

#include <QCoreApplication>
#include <QtGlobal>

namespace {

// VELORA_TEST_BACKEND=firebase with VELORA_FIRESTORE_EMULATOR=host:port runs the suites on
// the Firestore emulator; each call gets a project of its own, so an empty database.
std::shared_ptr<cloud::Backend> makeFirestoreBackend()
{
#ifdef VELORA_HAVE_FIREBASE
    // Grows with each call in this process. Joined with the process id it gives project ids such
    // as velora-test-4242-1 and then velora-test-4242-2, so later calls and test programs running
    // side by side do not share data.
    static int projects = 0;
    const QString host = qEnvironmentVariable("VELORA_FIRESTORE_EMULATOR");
    if (host.isEmpty())
        qFatal("VELORA_FIRESTORE_EMULATOR (host:port) is not set");
    firebase::FirestoreOptions options;
    options.host = host;
    options.projectId = QStringLiteral("velora-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++projects);
    options.idToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("owner"); };
    return std::make_shared<firebase::FirestoreBackend>(std::move(options));
#else
    qFatal("This build has no Firestore backend");
#endif
}

} // namespace

std::shared_ptr<cloud::Backend> makeTestBackend()
{
    if (qEnvironmentVariable("VELORA_TEST_BACKEND") == QLatin1String("firebase"))
        return makeFirestoreBackend();
    return embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:")));
}
