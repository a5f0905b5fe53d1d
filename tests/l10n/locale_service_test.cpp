/*
 * Checks how the app's language is chosen: a code saved in QSettings wins, and without one the
 * language is detected from the platform's list. The settings live under names used only for this
 * test and are emptied before each test, so the tests do not depend on their order.
 */
#include "services/locale_service.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Runs on a computer whose preferred language is Canadian French (see CMakeLists.txt).
class LocaleServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void detectLocale_data();
    void detectLocale();
    void detectsTheComputersLanguage();
    void nothingSavedGivesTheDetectedLanguageAndStoresNothing();
    void savedCodeIsReturnedAsStored_data();
    void savedCodeIsReturnedAsStored();
    void saveLocaleWritesThePreference();

private:
    QTemporaryDir m_settingsDir;
};

void LocaleServiceTest::initTestCase()
{
    // Names and paths are set before the first QSettings object exists. The default constructor
    // takes its location from the names, and setPath does not affect objects already created.
    QVERIFY(m_settingsDir.isValid());
    QCoreApplication::setOrganizationName(QStringLiteral("VeloraTest"));
    QCoreApplication::setApplicationName(QStringLiteral("locale_service_test"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void LocaleServiceTest::init()
{
    // Also runs before each data row, so a code saved by one row is gone in the next.
    QSettings().clear();
}

void LocaleServiceTest::detectLocale_data()
{
    QTest::addColumn<QStringList>("platformLanguages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("French of Canada") << QStringList{"fr-CA", "fr", "en"} << "fr";
    // Both "-" and "_" end the language part, and the encoding after the country is ignored.
    QTest::newRow("POSIX form") << QStringList{"fr_CA.UTF-8"} << "fr";
    QTest::newRow("Arabic of Morocco") << QStringList{"ar-MA"} << "ar";
    QTest::newRow("Spanish") << QStringList{"es"} << "es";
    QTest::newRow("English") << QStringList{"en-GB"} << "en";
    // A language without a translation gives English, not French.
    QTest::newRow("German") << QStringList{"de-DE"} << "en";
    // The list is not searched for a supported language: German comes first, so French in second
    // place is ignored.
    QTest::newRow("only the first counts") << QStringList{"de-DE", "fr-FR"} << "en";
    QTest::newRow("script subtag") << QStringList{"ar-Arab-MA"} << "ar";
    QTest::newRow("C locale") << QStringList{"C"} << "en";
    QTest::newRow("none") << QStringList{} << "en";
}

void LocaleServiceTest::detectLocale()
{
    QFETCH(QStringList, platformLanguages);
    QFETCH(QString, expected);
    QCOMPARE(LocaleService::detectLocale(platformLanguages), expected);
}

void LocaleServiceTest::detectsTheComputersLanguage()
{
    // Without an argument the list comes from the system, so this holds only under a French
    // locale.
    QCOMPARE(LocaleService::detectLocale(), QStringLiteral("fr"));
}

void LocaleServiceTest::nothingSavedGivesTheDetectedLanguageAndStoresNothing()
{
    // Reading must not save the detected code. Once stored, it would win over the system language
    // even after the user changed that.
    QCOMPARE(LocaleService::getSavedLocale(), QStringLiteral("fr"));
    QSettings settings;
    settings.sync();
    QVERIFY(!settings.contains(LocaleService::preferenceKey));
}

void LocaleServiceTest::savedCodeIsReturnedAsStored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("supported") << "ar";
    // Differs from the detected "fr", so the result can only come from the settings.
    QTest::newRow("English over a French system") << "en";
    // Written by some other means: kept as it is, for the view layer to judge.
    QTest::newRow("unsupported") << "de";
    QTest::newRow("with a country") << "fr_CA";
}

void LocaleServiceTest::savedCodeIsReturnedAsStored()
{
    QFETCH(QString, stored);
    {
        // The inner block destroys this object, which writes out its changes, before the service
        // reads them.
        QSettings settings;
        // The key is spelled out so that renaming it in the service fails here; users' saved
        // choices would otherwise be lost.
        settings.setValue(QStringLiteral("app_locale"), stored);
    }
    QCOMPARE(LocaleService::getSavedLocale(), stored);
}

void LocaleServiceTest::saveLocaleWritesThePreference()
{
    LocaleService::saveLocale(QStringLiteral("ar"));
    QCOMPARE(QSettings().value(QStringLiteral("app_locale")).toString(), QStringLiteral("ar"));
    QCOMPARE(LocaleService::getSavedLocale(), QStringLiteral("ar"));

    // A second save replaces the first.
    LocaleService::saveLocale(QStringLiteral("es"));
    QCOMPARE(LocaleService::getSavedLocale(), QStringLiteral("es"));
}

QTEST_GUILESS_MAIN(LocaleServiceTest)
#include "locale_service_test.moc"
