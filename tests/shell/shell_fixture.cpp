/*
 * Prepares one seeded application per test process and types sign-ins into its window. start()
 * isolates the preferences, fills a temporary database with accounts and documents, writes a
 * deployment file that points to it, and starts the default app from that file. The order matters:
 * the names and test mode determine where preferences live, and the database is filled before the
 * application's services open it. One temporary folder holds the database and the deployment file
 * until the process ends.
 */
#include "shell/shell_fixture.h"

#include "demo_seed.h"

#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/default_app.h"
#include "platform/settings/deployment_settings.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <memory>

// These are initialised when the program loads, in no fixed order relative to other source files.
// Use them from functions, not from the initialisers of other globals.
const QString ShellFixture::kDemoEmail = QStringLiteral("demo@velora.app");
const QString ShellFixture::kPassword = QStringLiteral("demo-secret");
const QString ShellFixture::kClientEmail = QStringLiteral("cliente@velora.test");
const QString ShellFixture::kBlankEmail = QStringLiteral("blank@velora.test");
// Has blanks at both ends as well as inside. A form that trimmed it would send "secret word" and
// be refused.
const QString ShellFixture::kBlankPassword = QStringLiteral(" secret word ");
const QString ShellFixture::kWrongEmail = QStringLiteral("wrong@velora.test");
const QString ShellFixture::kDisabledEmail = QStringLiteral("disabled@velora.test");
const QString ShellFixture::kNoProfileEmail = QStringLiteral("noprofile@velora.test");
const QString ShellFixture::kLateProfileEmail = QStringLiteral("lateprofile@velora.test");
const QString ShellFixture::kDamagedSalonEmail = QStringLiteral("damaged-salon@velora.test");
const QString ShellFixture::kDamagedProfileEmail = QStringLiteral("damaged-profile@velora.test");

namespace {

// Created on first use and removed at process exit, so every caller gets paths in the same folder.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Only builds the write for users/<uid>; nothing is stored until seed() commits it. The type
// decides whether the account is let in: "owner" is, "client" is turned away.
cloud::Write profile(const QString &uid, const QString &email, const QString &fullName, const QString &type)
{
    return cloud::makeSetWrite(QStringLiteral("users/") + uid,
                               {{QStringLiteral("email"), email},
                                {QStringLiteral("fullName"), fullName},
                                {QStringLiteral("userType"), type},
                                {QStringLiteral("createdAt"), cloud::Timestamp::now()}});
}

// Creates the accounts one by one, because the documents need their uids, and gathers the document
// writes in a list that is committed at the end. Accounts and documents go through the same open
// database.
void seed(const QString &file)
{
    auto database = embedded::SqliteDatabase::open(file);
    embedded::AuthAccounts accounts(database);
    auto documents = embedded::EmbeddedBackend::create(database);

    const QString demoUid = accounts.createAccount(ShellFixture::kDemoEmail, ShellFixture::kPassword);
    QList<cloud::Write> writes =
        velora_cloud::buildDemoSeed(demoUid, ShellFixture::kDemoEmail, cloud::Timestamp::now()).writes;

    const QString clientUid = accounts.createAccount(ShellFixture::kClientEmail, ShellFixture::kPassword);
    writes.append(
        profile(clientUid, ShellFixture::kClientEmail, QStringLiteral("Salma Cliente"), QStringLiteral("client")));
    const QString blankUid = accounts.createAccount(ShellFixture::kBlankEmail, ShellFixture::kBlankPassword);
    // The name is present but empty, which differs from a missing profile: the sidebar has to show
    // an empty line for it.
    writes.append(profile(blankUid, ShellFixture::kBlankEmail, QString(), QStringLiteral("owner")));
    const QString wrongUid = accounts.createAccount(ShellFixture::kWrongEmail, ShellFixture::kPassword);
    writes.append(profile(wrongUid, ShellFixture::kWrongEmail, QStringLiteral("Nadia"), QStringLiteral("owner")));
    const QString disabledUid = accounts.createAccount(ShellFixture::kDisabledEmail, ShellFixture::kPassword);
    writes.append(profile(disabledUid, ShellFixture::kDisabledEmail, QStringLiteral("Off"), QStringLiteral("owner")));
    // The profile is a valid owner's, so being disabled is the one thing that can keep this
    // account out.
    accounts.setDisabled(disabledUid, true);
    // The uids of these two accounts are dropped: with no document under users/, their sign-in
    // succeeds but loading the profile fails.
    accounts.createAccount(ShellFixture::kNoProfileEmail, ShellFixture::kPassword);
    accounts.createAccount(ShellFixture::kLateProfileEmail, ShellFixture::kPassword);
    const QString damagedSalonUid = accounts.createAccount(ShellFixture::kDamagedSalonEmail, ShellFixture::kPassword);
    writes.append(
        profile(damagedSalonUid, ShellFixture::kDamagedSalonEmail, QStringLiteral("Rim"), QStringLiteral("owner")));
    // The owner's profile is sound and the salon's name is a number, so sign-in reaches the main
    // window and the error appears there.
    writes.append(cloud::makeSetWrite(QStringLiteral("salons/damaged-salon"),
                                      {{QStringLiteral("ownerId"), damagedSalonUid},
                                       {QStringLiteral("name"), qint64(42)},
                                       {QStringLiteral("createdAt"), cloud::Timestamp::now()}}));
    const QString damagedProfileUid =
        accounts.createAccount(ShellFixture::kDamagedProfileEmail, ShellFixture::kPassword);
    // Here the profile itself is damaged: userType is the number 1, so loading stops before the
    // main window.
    writes.append(cloud::makeSetWrite(QStringLiteral("users/") + damagedProfileUid,
                                      {{QStringLiteral("email"), ShellFixture::kDamagedProfileEmail},
                                       {QStringLiteral("userType"), qint64(1)},
                                       {QStringLiteral("createdAt"), cloud::Timestamp::now()}}));

    test::await(documents->commit(writes));
}

} // namespace

void ShellFixture::start()
{
    static bool started = false;
    if (started)
        return;
    // Set before the work starts, so a later call returns at once and the database isn't seeded
    // twice.
    started = true;
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VeloraTests"));
    // Test programs run side by side: each keeps its saved preferences (the language among them)
    // in a file of its own, and starts in French whatever the machine's locale.
    QCoreApplication::setApplicationName(QStringLiteral("Velora Shell Tests ") + QCoreApplication::applicationName());
    // Takes its location from the names set above, so it must come after them. Clearing it drops
    // what an earlier run of the same program left behind.
    QSettings preferences;
    preferences.clear();
    preferences.setValue(QStringLiteral("app_locale"), QStringLiteral("fr"));

    // As at start-up: the look, then the cloud services.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance()))
        AppTheme::apply(*application);
    seed(databaseFile());
    const QString settingsFile = folder().filePath(QStringLiteral("velora-deployment.json"));
    QFile json(settingsFile);
    json.open(QIODevice::WriteOnly);
    json.write(QJsonDocument(QJsonObject{{QStringLiteral("backend"), QStringLiteral("embedded")},
                                         {QStringLiteral("databaseFile"), databaseFile()},
                                         {QStringLiteral("downloadSite"), QStringLiteral("https://velora.test")}})
                   .toJson());
    // Closing flushes the buffer; loadFile() below must find the whole JSON text on disk.
    json.close();
    initialiseDefaultApp(settings::DeploymentSettings::loadFile(settingsFile));
}

QString ShellFixture::databaseFile()
{
    return folder().filePath(QStringLiteral("velora.sqlite"));
}

// Replaces what the fields hold, then submits with the Return key. When a field isn't shown,
// QVERIFY records the failure and leaves this helper, not the calling test.
void typeSignIn(QWidget *window, const QString &email, const QString &password)
{
    auto *emailField = shownChild<QLineEdit>(window, QStringLiteral("loginEmailField"));
    auto *passwordField = shownChild<QLineEdit>(window, QStringLiteral("loginPasswordField"));
    QVERIFY(emailField && passwordField);
    emailField->clear();
    QTest::keyClicks(emailField, email);
    passwordField->clear();
    QTest::keyClicks(passwordField, password);
    QTest::keyClick(passwordField, Qt::Key_Return);
}
