/*
 * Starts the default app from a deployment file written to a temporary folder, then writes and
 * reads through the global Auth and Database instances. initTestCase prepares the emulators first,
 * with security rules and a new account, and only then loads the file and initialises the app. The
 * tests share that process-wide state: one needs nobody signed in, the other signs in and out
 * again. The emulator addresses come from environment variables.
 */
#include "firebase_services/test_backend.h"
#include "support/await_task.h"
#include "support/loaded_libraries.h"

#include "platform/auth/auth.h"
#include "platform/cloud/database.h"
#include "platform/default_app.h"
#include "platform/http/http_client.h"
#include "platform/settings/deployment_settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace cloud;

namespace {

// Used both to create the account and to sign in, so the two always agree.
constexpr auto kPassword = "salon-owner-7";

// Lets only signed-in accounts read and write, so that a write shows whose token it carried.
const char *const SignedInOnlyRules = R"(rules_version = '2';
service cloud.firestore {
  match /databases/{database}/documents {
    match /{document=**} {
      allow read, write: if request.auth != null;
    }
  }
})";

QString firestoreHost()
{
    const QString host = qEnvironmentVariable("VELORA_FIRESTORE_EMULATOR");
    if (host.isEmpty())
        throw std::runtime_error("VELORA_FIRESTORE_EMULATOR is not set");
    return host;
}

QJsonObject deploymentOnEmulators()
{
    // The auth emulator serves both of its REST services from one address, with the name of the
    // production host as the first part of the path. Functions are reached under the project and
    // the region.
    const QString auth = firebase_services::address("VELORA_AUTH_EMULATOR");
    const QJsonObject firebase{{"apiKey", "fake-api-key"}, {"projectId", firebase_services::projectId()}};
    const QJsonObject endpoints{{"firestore", firestoreHost()},
                                {"auth", auth + "/identitytoolkit.googleapis.com"},
                                {"secureToken", auth + "/securetoken.googleapis.com"},
                                {"functions",
                                 firebase_services::address("VELORA_FUNCTIONS_EMULATOR") + "/"
                                     + firebase_services::projectId() + "/us-central1"}};
    return QJsonObject{{"backend", "firebase"}, {"firebase", firebase}, {"endpoints", endpoints}};
}

// Gives "ok" or the error's code, so a test can compare one string. Only CloudError is caught;
// other exceptions reach the test.
QString failureOf(QCoro::Task<void> task)
{
    try {
        test::await(std::move(task));
    } catch (const CloudError &error) {
        return error.codeName();
    }
    return QStringLiteral("ok");
}

} // namespace

// The application's start-up on a deployment file that names the Firebase emulators.
class DefaultAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Slots run in the order declared, so this one comes before the test that signs in.
    void signedOutWriteIsRefused();
    void signedInWriteAndReadGoThroughTheDefaultDatabase();

private:
    // Deletes the folder and the deployment file in it when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_email;
};

void DefaultAppTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString rulesAddress = QStringLiteral("http://%1/emulator/v1/projects/%2:securityRules")
                                     .arg(firestoreHost(), firebase_services::projectId());
    const QJsonObject rules{
        {"rules",
         QJsonObject{{"files", QJsonArray{QJsonObject{{"name", "firestore.rules"}, {"content", SignedInOnlyRules}}}}}}};
    firebase_services::expectOk(firebase_services::request("PUT", rulesAddress, rules), "load the Firestore rules");

    // The process ID makes the account differ between runs, so one left in a running emulator does
    // not normally clash: process 4242 registers owner-4242.
    m_email = QStringLiteral("owner-%1@example.com").arg(QCoreApplication::applicationPid());
    auto accounts = firebase_services::TestAccounts::create(nullptr, {});
    accounts->createAccount(m_email, QString::fromLatin1(kPassword));

    const QString file = m_dir.filePath(QString::fromLatin1(settings::DeploymentSettings::kFileName));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(deploymentOnEmulators()).toJson());
    // Writes out what is still buffered, so that loadFile below reads the complete file.
    out.close();
    // gRPC and the Firestore backend come in only with a deployment that asks for them.
    QVERIFY(!test::isLoaded(QStringLiteral("libgrpc")));
    // Has to stay between the library checks: the one before shows that libgrpc was not loaded
    // yet, the ones after that this call brought the backends in.
    initialiseDefaultApp(settings::DeploymentSettings::loadFile(file));
    QVERIFY(test::isLoaded(QStringLiteral("libvelora-firestore.so")));
    // The auth, storage and functions backends speak REST through the network module.
    QVERIFY(test::isLoaded(QStringLiteral("libvelora-network.so")));
    // No keychain on a test machine.
    auth::Auth::instance().useSessionOnlyStore();

    QVERIFY(Database::hasDefaultBackend());
    QCOMPARE(http::HttpClient::databaseWebClient(), http::HttpClient::instance());
}

void DefaultAppTest::signedOutWriteIsRefused()
{
    QVERIFY(!auth::Auth::instance().currentUser());
    // The write carries no account, so request.auth is null and the loaded rules refuse it. The
    // server's refusal has to arrive as a CloudError with this code.
    QCOMPARE(failureOf(Database::instance().doc("salons/signed-out").set({{"name", "Refused"}})),
             QStringLiteral("permission-denied"));
}

void DefaultAppTest::signedInWriteAndReadGoThroughTheDefaultDatabase()
{
    const auth::User user =
        test::await(auth::Auth::instance().signInWithEmailAndPassword(m_email, QString::fromLatin1(kPassword)));
    // The path contains the account's ID, so each account writes a document of its own.
    const DocumentReference salon = Database::instance().doc(QStringLiteral("salons/%1").arg(user.uid));
    // Succeeds only if the database sends the signed-in account's token, since the same rules
    // refused the write without one.
    test::await(salon.set({{"name", "Salon Amal"}, {"chairs", 4}}));
    const DocumentSnapshot snapshot = test::await(salon.get());
    QVERIFY(snapshot.exists());
    QCOMPARE(snapshot.get("name"), Value("Salon Amal"));
    QCOMPARE(snapshot.get("chairs"), Value(4));
    // Auth is shared by the whole process, so the account must not stay signed in for a test that
    // runs later.
    test::await(auth::Auth::instance().signOut());
}

QTEST_GUILESS_MAIN(DefaultAppTest)
#include "default_app_test.moc"
