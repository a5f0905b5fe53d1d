/*
 * Checks which language is shown, when it is saved and when it reaches the lang field of the
 * user's profile. Settings go to a temporary directory and are cleared before each test, so a
 * container starts as on a first run unless the test saves a code beforehand. The cell first shows
 * English and then moves on to the saved or the computer's language, which is why the tests wait
 * for a value before they act.
 */
#include "providers/provider_fixture.h"

#include "platform/settings/preferences.h"
#include "providers/locale_provider.h"
#include "services/locale_service.h"
#include "support/await_task.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Runs on a computer whose language is French (see CMakeLists.txt).
class LocaleCellsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstRunShowsEnglishThenTheComputersLanguage();
    void savedCodeIsTakenAsStored();
    void startCopiesTheLanguageToTheProfile();
    void pickingALanguageWhileSignedIn();
    void pickingALanguageWhileSignedOut();

private:
    QString signInWithProfile();
    // Gives nullopt until a language has been saved, which tells a detected language from a picked
    // one.
    std::optional<QString> savedLocale() const { return settings::Preferences().string(LocaleService::preferenceKey); }
    // Reads the document from the database at each call, so a polling check sees the latest stored
    // value and not one kept by a cell.
    cloud::Value langOf(const QString &uid) const
    {
        return test::await(m_fixture->database().doc(QStringLiteral("users/") + uid).get())
            .data()
            .value(QStringLiteral("lang"));
    }

    // Declared before the fixture and therefore destroyed after it, so the directory is still
    // there while the fixture shuts down.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<ProviderFixture> m_fixture;
};

// The names and paths come first because a QSettings made without arguments looks them up when it
// is created. Setting them later could leave the tests working on the user's real settings.
void LocaleCellsTest::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("VeloraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("locale_cells_test"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_fixture = std::make_unique<ProviderFixture>();
}

// Without this, a code saved by one test would be found by the next and would hide the first-run
// behaviour.
void LocaleCellsTest::init()
{
    QSettings().clear();
}

void LocaleCellsTest::cleanup()
{
    if (m_fixture->auth().currentUser())
        m_fixture->signOut();
    settle();
}

QString LocaleCellsTest::signInWithProfile()
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    m_fixture->seedProfile(uid, QStringLiteral("owner"));
    m_fixture->signIn(email);
    return uid;
}

// The last argument of listen asks for the current value at once, so "en" is recorded before the
// detected "fr". Showing the detected language does not save it.
void LocaleCellsTest::firstRunShowsEnglishThenTheComputersLanguage()
{
    state::Container container;
    QStringList shown;
    auto watching = container.listen(
        localeProvider, [&](const QString &code) { shown.append(code); }, true);
    QCOMPARE(container.read(localeProvider), QStringLiteral("en"));
    QTRY_COMPARE(container.read(localeProvider), QStringLiteral("fr"));
    QCOMPARE(shown, (QStringList{"en", "fr"}));
    QCOMPARE(savedLocale(), std::nullopt);
}

// The saved code wins over the computer's French.
void LocaleCellsTest::savedCodeIsTakenAsStored()
{
    LocaleService::saveLocale(QStringLiteral("de"));
    state::Container container;
    auto watching = container.listen(localeProvider, [](const QString &) {});
    QTRY_COMPARE(container.read(localeProvider), QStringLiteral("de"));
}

void LocaleCellsTest::startCopiesTheLanguageToTheProfile()
{
    const QString uid = signInWithProfile();
    // Saved before the container exists, so that it is found at the start. Nothing calls setLocale
    // here: the start alone has to copy the code to the profile.
    LocaleService::saveLocale(QStringLiteral("es"));
    state::Container container;
    auto watching = container.listen(localeProvider, [](const QString &) {});
    QTRY_COMPARE(langOf(uid), cloud::Value(QStringLiteral("es")));
}

void LocaleCellsTest::pickingALanguageWhileSignedIn()
{
    const QString uid = signInWithProfile();
    state::Container container;
    auto watching = container.listen(localeProvider, [](const QString &) {});
    // Waiting for the first copy keeps a late "fr" from landing on top of the "ar" picked next.
    QTRY_COMPARE(langOf(uid), cloud::Value(QStringLiteral("fr")));

    container.read(localeProvider.notifier())->setLocale(QStringLiteral("ar"));
    // The cell and the saved setting change at once and are compared directly; the profile is
    // written in the background and has to be waited for.
    QCOMPARE(container.read(localeProvider), QStringLiteral("ar"));
    QCOMPARE(savedLocale(), std::optional<QString>(QStringLiteral("ar")));
    QTRY_COMPARE(langOf(uid), cloud::Value(QStringLiteral("ar")));
}

// Picking must work without a profile to write to. The wait for "fr" lets the detection finish
// before the pick.
void LocaleCellsTest::pickingALanguageWhileSignedOut()
{
    state::Container container;
    auto watching = container.listen(localeProvider, [](const QString &) {});
    QTRY_COMPARE(container.read(localeProvider), QStringLiteral("fr"));
    container.read(localeProvider.notifier())->setLocale(QStringLiteral("es"));
    QCOMPARE(container.read(localeProvider), QStringLiteral("es"));
    QCOMPARE(savedLocale(), std::optional<QString>(QStringLiteral("es")));
}

QTEST_GUILESS_MAIN(LocaleCellsTest)
#include "locale_cells_test.moc"
