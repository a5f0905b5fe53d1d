#include "platform/default_app.h"

#include "platform/auth/auth.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/keychain_credential_store.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/store_check.h"
#include "platform/cloud/embedded/web_interface.h"
#include "platform/functions/embedded/local_functions.h"
#include "platform/functions/functions.h"
#include "platform/http/http_client.h"
#include "platform/http/module_http_client.h"
#include "platform/settings/deployment_settings.h"
#include "platform/storage/embedded/local_storage.h"
#include "platform/storage/storage.h"

#ifdef VELORA_HAVE_FIREBASE
#include "platform/auth/auth_error.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/firebase/firestore_module.h"
#include "platform/http/network_module.h"
#include "platform/module_library.h"
#endif

#include <optional>
#include <stdexcept>

namespace {

// Set by the last initialiseDefaultApp().
QFuture<QString> &refusal()
{
    static QFuture<QString> future = QtFuture::makeReadyFuture(QString());
    return future;
}

// A damaged page can make queries quietly miss documents and writes spread the damage: the
// application does not run on such a file. The check reads the whole file, on a thread of its
// own while the window opens; the file takes no write until it is found sound.
QFuture<QString> checkStore(const QString &file)
{
    return embedded::StoreCheck::start(file).then([file](const QStringList &findings) {
        if (findings.isEmpty())
            return QString();
        return QStringLiteral("The local database %1 is damaged (SQLite's quick check: %2). Velora Desktop does not "
                              "open it, so that nothing more is lost. Save what can still be read with \"velora-cloud "
                              "--db %1 export --json FILE\", import FILE into a new database with \"velora-cloud --db "
                              "NEW-FILE import --json FILE\", and set the deployment's database file to NEW-FILE.")
            .arg(file, findings.join(QStringLiteral("; ")));
    });
}

void initialiseEmbedded(const settings::DeploymentSettings &deployment,
                        std::shared_ptr<auth::CredentialStore> credentials)
{
    embedded::SqliteDatabase::createFolderFor(deployment.databaseFile());
    auto database = embedded::SqliteDatabase::open(deployment.databaseFile());
    refusal() = checkStore(deployment.databaseFile());
    auto documents = embedded::EmbeddedBackend::create(database);
    cloud::Database::setDefaultBackend(documents);
    auto accounts = std::make_shared<embedded::AuthAccounts>(database);
    // The database's web interface is served from the same local store.
    http::HttpClient::setDatabaseWebClient(std::make_shared<embedded::WebInterface>(
        documents, accounts, deployment.firestoreRestBase(), deployment.firebase().projectId));
    auth::Auth::setDefault(std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(accounts),
                                                        std::move(credentials)));
    storage::Storage::setDefaultBackend(embedded::LocalStorage::create());
    functions::Functions::setDefaultBackend(embedded::LocalFunctions::create(database));
    // Set up; from now on the user interface waits on its event loop while another program writes.
    database->setWaiting(embedded::SqliteDatabase::Waiting::OnEventLoop);
}

#ifdef VELORA_HAVE_FIREBASE
// The signed-in account's ID token, empty when no one is signed in: what the Firebase
// services take as the caller's identity.
QCoro::Task<QString> currentIdToken()
{
    if (!auth::Auth::hasDefault() || !auth::Auth::instance().currentUser())
        co_return QString();
    try {
        const QString token = co_await auth::Auth::instance().idToken();
        co_return token;
    } catch (const auth::AuthError &error) {
        if (error.code() != QLatin1String("no-current-user"))
            throw;
    }
    co_return QString(); // signed out while the token was awaited
}

// The document database reports its failures as CloudError only.
QCoro::Task<QString> databaseIdToken()
{
    std::optional<auth::AuthError> failure;
    try {
        const QString token = co_await currentIdToken();
        co_return token;
    } catch (const auth::AuthError &error) {
        failure = error;
    }
    throw cloud::CloudError(cloud::ErrorCode::Unauthenticated, failure->message());
}

void initialiseFirebase(const settings::DeploymentSettings &deployment,
                        std::shared_ptr<auth::CredentialStore> credentials)
{
    const auto createFirestore = reinterpret_cast<firebase::CreateFirestoreBackend>(
        openModuleEntry(firebase::kFirestoreModule, firebase::kCreateFirestoreBackend));
    const http::NetworkModule &network = http::NetworkModule::instance();
    auth::Auth::setDefault(
        std::make_shared<auth::Auth>(network.createFirebaseAuth(deployment), std::move(credentials)));
    cloud::Database::setDefaultBackend(createFirestore(deployment, databaseIdToken));
    // The profile fallback reads the database's real web interface.
    http::HttpClient::setDatabaseWebClient(http::HttpClient::instance());
    storage::Storage::setDefaultBackend(network.createFirebaseStorage(deployment, currentIdToken));
    functions::Functions::setDefaultBackend(network.createCallableFunctions(deployment, currentIdToken));
}
#endif

} // namespace

void initialiseDefaultApp(const settings::DeploymentSettings &deployment,
                          std::shared_ptr<auth::CredentialStore> credentials)
{
    if (!credentials)
        credentials = std::make_shared<auth::KeychainCredentialStore>();
    refusal() = QtFuture::makeReadyFuture(QString());
    settings::DeploymentSettings::setCurrent(deployment);
    http::HttpClient::setDefault(std::make_shared<http::ModuleHttpClient>());
    switch (deployment.backend()) {
    case settings::DeploymentSettings::Backend::Embedded:
        initialiseEmbedded(deployment, std::move(credentials));
        return;
    case settings::DeploymentSettings::Backend::Firebase:
#ifdef VELORA_HAVE_FIREBASE
        initialiseFirebase(deployment, std::move(credentials));
        return;
#else
        throw std::runtime_error(
            "This build has no Firebase backend (gRPC or the Firestore protos were missing when it "
            "was configured); use the embedded backend");
#endif
    }
}

QFuture<QString> defaultAppRefusal()
{
    return refusal();
}
