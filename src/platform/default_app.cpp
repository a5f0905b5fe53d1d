#include "default_app.h"

#include "auth/auth.h"
#include "auth/embedded/auth_accounts.h"
#include "auth/embedded/embedded_auth_backend.h"
#include "auth/keychain_credential_store.h"
#include "cloud/database.h"
#include "cloud/embedded/embedded_backend.h"
#include "cloud/embedded/sqlite_database.h"
#include "cloud/embedded/web_interface.h"
#include "functions/embedded/local_functions.h"
#include "functions/functions.h"
#include "http/http_client.h"
#include "http/network_http_client.h"
#include "settings/deployment_settings.h"
#include "storage/embedded/local_storage.h"
#include "storage/storage.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {

void initialiseEmbedded(const settings::DeploymentSettings &deployment)
{
    const QString file = deployment.databaseFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    auto database = embedded::SqliteDatabase::open(file);
    auto documents = embedded::EmbeddedBackend::create(database);
    cloud::Database::setDefaultBackend(documents);
    auto accounts = std::make_shared<embedded::AuthAccounts>(database);
    // The database's web interface is served from the same local store.
    http::HttpClient::setDatabaseWebClient(std::make_shared<embedded::WebInterface>(
        documents, accounts, deployment.firestoreRestBase(), deployment.firebase().projectId));
    auth::Auth::setDefault(std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(accounts),
                                                        std::make_shared<auth::KeychainCredentialStore>()));
    storage::Storage::setDefaultBackend(embedded::LocalStorage::create());
    functions::Functions::setDefaultBackend(embedded::LocalFunctions::create(database));
}

} // namespace

void initialiseDefaultApp(const settings::DeploymentSettings &deployment)
{
    settings::DeploymentSettings::setCurrent(deployment);
    http::HttpClient::setDefault(std::make_shared<http::NetworkHttpClient>());
    switch (deployment.backend()) {
    case settings::DeploymentSettings::Backend::Embedded:
        initialiseEmbedded(deployment);
        return;
    case settings::DeploymentSettings::Backend::Firebase:
        throw std::runtime_error("This build has no cloud backend; use the embedded backend");
    }
}
