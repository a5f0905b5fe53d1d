/*
 * Checks the settings layer from outside: deployment files written to a temporary folder are
 * loaded and compared value by value, preferences are stored and read back, addresses go through a
 * recording opener, and a bundled resource is read. Tests with several inputs take them from the
 * slot of the same name ending in _data, which runs first and supplies one row per run. The tests
 * share one temporary folder, and writeFile() gives each deployment file its own subfolder, so no
 * test reads another's file.
 */
#include "platform/settings/app_assets.h"
#include "platform/settings/deployment_settings.h"
#include "platform/settings/preferences.h"
#include "platform/settings/url_launcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using settings::AppAssets;
using settings::DeploymentSettings;
using settings::Preferences;
using settings::UrlLauncher;

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QString writeFile(const QByteArray &content);

    // Lives as long as the test object, and its destructor removes the folder with everything the
    // tests wrote into it.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase();

    void deploymentDefaults();
    void missingDeploymentFileGivesDefaults();
    void deploymentFileOverrides();
    void deploymentFileForEmulators();
    void malformedDeploymentFileIsAnError_data();
    void malformedDeploymentFileIsAnError();
    void clickToChatHostEndsWithSlash_data();
    void clickToChatHostEndsWithSlash();

    void preferencesRoundTrip();
    void preferencesOfAnotherKind();

    void urlLauncherOpensWebAddressesOnly_data();
    void urlLauncherOpensWebAddressesOnly();

    void assetsAreReadFromResources();
};

// Returns the path of the new file, or an empty string when it can't be opened or the content
// isn't taken in full. The QFile is closed on return, which flushes its buffer, so a caller can
// load the file at once.
QString TestSettings::writeFile(const QByteArray &content)
{
    // Counts over the whole process: the first call writes deploy-1/velora-deployment.json, the
    // next deploy-2/velora-deployment.json. Rows of a data-driven test therefore get separate
    // folders too.
    static int count = 0;
    const QString name = m_dir.filePath(QStringLiteral("deploy-%1/velora-deployment.json").arg(++count));
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return name;
}

// Runs before the other slots. Qt derives per-application locations from these two names, so they
// are set before a test asks for a default path.
void TestSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("VeloraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_settings"));
}

// Pins the values that apply without a deployment file. The two kinds of address differ in form:
// the click-to-chat host ends with a slash because a number is appended to it, while the download
// site has none.
void TestSettings::deploymentDefaults()
{
    const DeploymentSettings settings = DeploymentSettings::defaults();
    QCOMPARE(settings.backend(), DeploymentSettings::Backend::Embedded);
    QVERIFY(settings.databaseFile().endsWith(QLatin1String("/velora.sqlite")));
    QVERIFY(QDir::isAbsolutePath(settings.databaseFile()));
    QVERIFY(settings.firebase().apiKey.isEmpty());
    QVERIFY(settings.firebase().projectId.isEmpty());
    QCOMPARE(settings.firestoreHost(), QStringLiteral("firestore.googleapis.com:443"));
    QCOMPARE(settings.authBase(), QStringLiteral("https://identitytoolkit.googleapis.com"));
    QCOMPARE(settings.functionsRegion(), QStringLiteral("us-central1"));
    QCOMPARE(settings.clickToChatHost(), QStringLiteral("https://wa.me/"));
    QVERIFY(!settings.supportNumber().isEmpty());
    QVERIFY(!settings.downloadSite().endsWith(QLatin1Char('/')));
    QCOMPARE(settings.geocodingBase(), QStringLiteral("https://nominatim.openstreetmap.org"));
}

// An absent file is a normal case and yields the defaults, unlike a file that exists and is
// malformed, which throws.
void TestSettings::missingDeploymentFileGivesDefaults()
{
    const DeploymentSettings settings = DeploymentSettings::loadFile(m_dir.filePath(QStringLiteral("absent.json")));
    QCOMPARE(settings.backend(), DeploymentSettings::Backend::Embedded);
    QCOMPARE(settings.databaseFile(), DeploymentSettings::defaults().databaseFile());
}

void TestSettings::deploymentFileOverrides()
{
    // Sets both addresses with a trailing slash, to see it removed, and includes a key the
    // settings don't know, which must not make loading fail.
    const QString file = writeFile(R"({
        "backend": "firebase",
        "databaseFile": "data/salon.sqlite",
        "firebase": {"apiKey": "key-from-file", "appId": "1:2:web:3", "messagingSenderId": "2",
                     "projectId": "salon-prod", "authDomain": "salon-prod.firebaseapp.com",
                     "storageBucket": "salon-prod.appspot.com"},
        "functionsRegion": "europe-west1",
        "supportNumber": "212611223344",
        "downloadSite": "https://downloads.example.org/",
        "geocodingBase": "http://127.0.0.1:8089/",
        "someFutureKey": {"ignored": true}
    })");
    const DeploymentSettings settings = DeploymentSettings::loadFile(file);
    QCOMPARE(settings.backend(), DeploymentSettings::Backend::Firebase);
    // A relative database path is resolved against the folder of the deployment file, not the
    // working directory: data/salon.sqlite beside deploy-1/velora-deployment.json becomes
    // deploy-1/data/salon.sqlite.
    QCOMPARE(settings.databaseFile(), QFileInfo(file).dir().filePath(QStringLiteral("data/salon.sqlite")));
    QCOMPARE(settings.firebase().apiKey, QStringLiteral("key-from-file"));
    QCOMPARE(settings.firebase().projectId, QStringLiteral("salon-prod"));
    QCOMPARE(settings.firebase().storageBucket, QStringLiteral("salon-prod.appspot.com"));
    // No endpoint is given for the functions, so their base is put together from region and
    // project: europe-west1 and salon-prod give europe-west1-salon-prod as the first part of the
    // host name.
    QCOMPARE(settings.functionsBase(), QStringLiteral("https://europe-west1-salon-prod.cloudfunctions.net"));
    QCOMPARE(settings.supportNumber(), QStringLiteral("212611223344"));
    QCOMPARE(settings.downloadSite(), QStringLiteral("https://downloads.example.org"));
    QCOMPARE(settings.geocodingBase(), QStringLiteral("http://127.0.0.1:8089"));
    // What the file leaves out keeps its default.
    QCOMPARE(settings.clickToChatHost(), QStringLiteral("https://wa.me/"));
    QCOMPARE(settings.firestoreHost(), QStringLiteral("firestore.googleapis.com:443"));
}

void TestSettings::deploymentFileForEmulators()
{
    const QString file = writeFile(R"({
        "backend": "firebase",
        "firebase": {"projectId": "demo-salon"},
        "endpoints": {"firestore": "127.0.0.1:8080",
                      "auth": "http://127.0.0.1:9099/identitytoolkit.googleapis.com/",
                      "secureToken": "http://127.0.0.1:9099/securetoken.googleapis.com",
                      "storage": "http://127.0.0.1:9199",
                      "functions": "http://127.0.0.1:5001/demo-salon/us-central1",
                      "firestoreRest": "http://127.0.0.1:8080"}
    })");
    const DeploymentSettings settings = DeploymentSettings::loadFile(file);
    QCOMPARE(settings.firestoreHost(), QStringLiteral("127.0.0.1:8080"));
    // The file gives this address with a trailing slash and it is read back without one, so paths
    // can be appended the same way to every base.
    QCOMPARE(settings.authBase(), QStringLiteral("http://127.0.0.1:9099/identitytoolkit.googleapis.com"));
    QCOMPARE(settings.secureTokenBase(), QStringLiteral("http://127.0.0.1:9099/securetoken.googleapis.com"));
    QCOMPARE(settings.storageBase(), QStringLiteral("http://127.0.0.1:9199"));
    // An endpoint given outright is used whole, in place of the address otherwise built from
    // region and project.
    QCOMPARE(settings.functionsBase(), QStringLiteral("http://127.0.0.1:5001/demo-salon/us-central1"));
    QCOMPARE(settings.firestoreRestBase(), QStringLiteral("http://127.0.0.1:8080"));
}

// Each row pairs a broken file with a word its error must contain. A nested option is named by its
// full path, such as firebase.apiKey, so that whoever edits the file can find the entry.
void TestSettings::malformedDeploymentFileIsAnError_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("not JSON") << QByteArray(R"({"backend": "firebase",)") << "offset";
    QTest::newRow("not an object") << QByteArray(R"(["firebase"])") << "object";
    QTest::newRow("unknown backend") << QByteArray(R"({"backend": "firestore"})") << "backend";
    QTest::newRow("backend not a text") << QByteArray(R"({"backend": 1})") << "backend";
    QTest::newRow("firebase not an object") << QByteArray(R"({"firebase": "salon-prod"})") << "firebase";
    QTest::newRow("option not a text") << QByteArray(R"({"firebase": {"apiKey": 42}})") << "firebase.apiKey";
    QTest::newRow("empty endpoint") << QByteArray(R"({"endpoints": {"auth": ""}})") << "endpoints.auth";
    // The value is a single blank, not an empty text: a host made up of blanks has to be refused
    // as well.
    QTest::newRow("empty click-to-chat host") << QByteArray(R"({"clickToChatHost": " "})") << "clickToChatHost";
}

void TestSettings::malformedDeploymentFileIsAnError()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, mentions);
    const QString file = writeFile(content);
    try {
        DeploymentSettings::loadFile(file);
        // Reached when loading did not throw. QFAIL records the failure; without it, a file
        // silently replaced by defaults would pass this test.
        QFAIL("a malformed file must not be taken for defaults");
    } catch (const std::runtime_error &error) {
        const QString message = QString::fromUtf8(error.what());
        // The message shows the path with the platform's separators, so the expected path is
        // converted before the search.
        QVERIFY2(message.contains(QDir::toNativeSeparators(file)), qPrintable(message));
        QVERIFY2(message.contains(mentions), qPrintable(message));
    }
}

// A missing slash is added and an existing one isn't doubled. The third row shows that the same
// holds after a path: /send becomes /send/.
void TestSettings::clickToChatHostEndsWithSlash_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without slash") << "https://wa.me"
                                   << "https://wa.me/";
    QTest::newRow("with slash") << "https://wa.me/"
                                << "https://wa.me/";
    QTest::newRow("with a path") << "https://api.whatsapp.com/send"
                                 << "https://api.whatsapp.com/send/";
}

void TestSettings::clickToChatHostEndsWithSlash()
{
    QFETCH(QString, host);
    QFETCH(QString, expected);
    const QString file = writeFile(QStringLiteral(R"({"clickToChatHost": "%1"})").arg(host).toUtf8());
    QCOMPARE(DeploymentSettings::loadFile(file).clickToChatHost(), expected);
}

void TestSettings::preferencesRoundTrip()
{
    // The inner block ends the life of the first object before the file is opened again, so the
    // second one has to find the values in the file.
    const QString ini = m_dir.filePath(QStringLiteral("prefs.ini"));
    {
        Preferences preferences(ini);
        QCOMPARE(preferences.string(QStringLiteral("app_locale")), std::nullopt);
        // A key that was never written gives no value instead of false. That lets a caller tell it
        // from ownerTasksCollapsed, which is stored as false below and comes back as false.
        QCOMPARE(preferences.boolean(QStringLiteral("ownerSetupCollapsed")), std::nullopt);
        preferences.setString(QStringLiteral("app_locale"), QStringLiteral("ar"));
        preferences.setBoolean(QStringLiteral("ownerSetupCollapsed"), true);
        preferences.setBoolean(QStringLiteral("ownerTasksCollapsed"), false);
        QCOMPARE(preferences.string(QStringLiteral("app_locale")), std::optional<QString>(QStringLiteral("ar")));
    }
    const Preferences reopened(ini);
    QCOMPARE(reopened.string(QStringLiteral("app_locale")), std::optional<QString>(QStringLiteral("ar")));
    QCOMPARE(reopened.boolean(QStringLiteral("ownerSetupCollapsed")), std::optional<bool>(true));
    QCOMPARE(reopened.boolean(QStringLiteral("ownerTasksCollapsed")), std::optional<bool>(false));
}

void TestSettings::preferencesOfAnotherKind()
{
    Preferences preferences(m_dir.filePath(QStringLiteral("kinds.ini")));
    preferences.setString(QStringLiteral("ownerSetupCollapsed"), QStringLiteral("fr"));
    // The stored text "fr" is neither true nor false. Reading it as a boolean gives no value, so
    // the caller's own default applies.
    QCOMPARE(preferences.boolean(QStringLiteral("ownerSetupCollapsed")), std::nullopt);
}

void TestSettings::urlLauncherOpensWebAddressesOnly_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("click to chat") << "https://wa.me/212611223344?text=Bonjour" << true;
    QTest::newRow("plain web") << "http://example.org/download.html" << true;
    QTest::newRow("local program") << "file:///usr/bin/xterm" << false;
    QTest::newRow("custom scheme") << "ms-msdt:/id PCWDiagnostic" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
}

void TestSettings::urlLauncherOpensWebAddressesOnly()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    QList<QUrl> asked;
    // The opener stands in for the desktop: it records the address and reports success, so no
    // browser starts during the test.
    UrlLauncher::setOpener([&](const QUrl &target) {
        asked << target;
        return true;
    });
    const bool result = UrlLauncher::open(QUrl(url));
    // The opener refers to the local list. It is removed before the comparisons, because a failing
    // comparison leaves the function at once and would leave the opener installed.
    UrlLauncher::setOpener({});
    QCOMPARE(result, opened);
    // A refused address must not reach the opener at all; checking the result alone would miss one
    // that was opened and then reported as refused.
    QCOMPARE(asked.size(), opened ? 1 : 0);
}

void TestSettings::assetsAreReadFromResources()
{
    // The Arabic word shows that the bytes are decoded as UTF-8, and the final line break shows
    // that the text isn't trimmed.
    QCOMPARE(AppAssets::text(QStringLiteral("lang/xx.json")), QStringLiteral("{\"hello\": \"مرحبا\"}\n"));
    QVERIFY(QFile::exists(AppAssets::resourcePath(QStringLiteral("lang/xx.json"))));
    // A missing resource throws, so a misspelt name can't pass for an empty file.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, AppAssets::bytes(QStringLiteral("lang/zz.json")));
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
