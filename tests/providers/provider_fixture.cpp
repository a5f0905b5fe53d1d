/*
 * Builds document, account and outbox access over one SQLite database and installs the backends as
 * process-wide defaults. Code under test that goes through the defaults therefore meets the same
 * data as the fixture's helpers. Helpers that write documents or change the sign-in wait for their
 * task, so a test can go on with the result at once. The clock override is process-wide too, which
 * is why the destructor removes it.
 */
#include "providers/provider_fixture.h"

#include "support/await_task.h"

#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/clock.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/web_interface.h"
#include "platform/http/http_client.h"
#include "platform/settings/deployment_settings.h"
#include "platform/storage/embedded/local_storage.h"
#include "platform/storage/storage.h"

#include <QTest>

// createAccount and signIn share this password, so signIn works for accounts made through the
// fixture.
const QString ProviderFixture::kPassword = QStringLiteral("Correct-Horse-42");

// m_dir is declared before m_sqlite and so exists when its path is needed here; keep that order in
// the class.
ProviderFixture::ProviderFixture(Store store)
    : m_sqlite(embedded::SqliteDatabase::open(store == Store::InFile ? m_dir.filePath(QStringLiteral("store.sqlite"))
                                                                     : QStringLiteral(":memory:")))
{
    m_accounts = std::make_shared<embedded::AuthAccounts>(m_sqlite);
    m_documents = embedded::EmbeddedBackend::create(m_sqlite);
    m_auth = std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(m_accounts),
                                          std::make_shared<auth::MemoryCredentialStore>());
    const settings::DeploymentSettings &deployment = settings::DeploymentSettings::current();
    cloud::Database::setDefaultBackend(m_documents);
    auth::Auth::setDefault(m_auth);
    storage::Storage::setDefaultBackend(embedded::LocalStorage::create(m_dir.path()));
    // The web interface gets the same documents and accounts, so what a test stores with put can
    // also be reached over the default HTTP client.
    http::HttpClient::setDefault(std::make_shared<embedded::WebInterface>(
        m_documents, m_accounts, deployment.firestoreRestBase(), deployment.firebase().projectId));
}

ProviderFixture::~ProviderFixture()
{
    restoreClock();
}

QString ProviderFixture::createAccount(const QString &email)
{
    return m_accounts->createAccount(email, kPassword);
}

void ProviderFixture::signIn(const QString &email)
{
    test::await(m_auth->signInWithEmailAndPassword(email, kPassword));
}

void ProviderFixture::signOut()
{
    test::await(m_auth->signOut());
}

void ProviderFixture::seedProfile(const QString &uid, const QString &userType)
{
    // The document id is the uid. The e-mail is derived from the uid and need not match the
    // address the account was created with.
    put(QStringLiteral("users/") + uid,
        {{QStringLiteral("email"), uid + QStringLiteral("@example.com")},
         {QStringLiteral("fullName"), QStringLiteral("Salma Idrissi")},
         {QStringLiteral("userType"), userType},
         {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
}

QString ProviderFixture::seedSalon(const QString &ownerUid, const cloud::ValueMap &fields)
{
    const QString id = uniqueName(QStringLiteral("salon"));
    cloud::ValueMap data{{QStringLiteral("ownerId"), ownerUid},
                         {QStringLiteral("name"), QStringLiteral("Salon Yasmine")},
                         {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}};
    // The caller's fields go in after the defaults.
    for (const auto &[key, value] : fields)
        data.insert(key, value);
    put(QStringLiteral("salons/") + id, data);
    return id;
}

void ProviderFixture::put(const QString &path, const cloud::ValueMap &data)
{
    test::await(database().doc(path).set(data));
}

void ProviderFixture::patch(const QString &path, const cloud::ValueMap &fields)
{
    // Names just the fields to change; the rest of the document stays, as tasksOfTheSalon relies
    // on when it lowers a quantity.
    test::await(database().doc(path).update(fields));
}

cloud::Database ProviderFixture::database() const
{
    return cloud::Database(m_documents);
}

QList<embedded::OutboxMessage> ProviderFixture::outbox() const
{
    return embedded::Outbox(m_sqlite).messages();
}

void ProviderFixture::setNow(const QDateTime &now)
{
    // The lambda holds its own copy of the instant, so the clock stands still until the next
    // setNow or restoreClock.
    Clock::setOverride([now] { return now; });
}

void ProviderFixture::restoreClock()
{
    Clock::setOverride({});
}

QString uniqueName(const QString &prefix)
{
    // One counter serves all prefixes, so names are unique within the process but not numbered in
    // sequence per prefix: owner1 may be followed by salon2.
    static int next = 0;
    return prefix + QString::number(++next);
}
