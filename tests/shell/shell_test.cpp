/*
 * Drives the desktop application from its root view as a user would, with key presses and mouse
 * clicks, against the embedded backend. A Session creates the state container and the window;
 * tests sign in through the form, wait in the event loop for a page to appear, then look at
 * widgets, the signed-in account or provider state. The tests run in one process and share its
 * database, account and preferences, so cleanup() signs out and restores the configuration after
 * each. Pages are replaced as the state changes, so widgets are looked up anew after a transition.
 */
#include "shell/shell_fixture.h"

#include "app.h"
#include "platform/auth/auth.h"
#include "platform/auth/auth_error.h"
#include "platform/auth/keychain_credential_store.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/settings/url_launcher.h"
#include "platform/state/cells.h"
#include "platform/ui/transient_message.h"
#include "providers/auth_providers.h"
#include "providers/desktop_nav_provider.h"
#include "providers/locale_provider.h"
#include "screens/force_update/force_update_screen.h"
#include "screens/login/login_screen.h"
#include "screens/shell/desktop_shell.h"
#include "screens/shell/sidebar.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "support/loaded_libraries.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace std::chrono_literals;

// Lets versionGate() carry an optional value in a test data column; QFETCH needs the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<cloud::Value>)

namespace {

// An upper limit, not a delay: the waiting macros return as soon as their condition holds. It
// leaves room for the password check on a slow machine.
constexpr int kSignInWaitMs = 15000;

// One run of the root view: its container and its window, as start-up makes them.
struct Session
{
    std::unique_ptr<state::Container> container = std::make_unique<state::Container>();
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    // Not owned here: setCentralWidget() hands the widget to the window, which deletes it.
    VeloraDesktopApp *app = nullptr;

    // Shows the root view at a fixed size, so layouts and widget positions are comparable within a
    // test.
    Session()
    {
        app = new VeloraDesktopApp(*container);
        window->setCentralWidget(app);
        window->resize(1280, 800);
        window->show();
    }
    ~Session()
    {
        // The window goes first, because the root view in it was built on a reference to the
        // container.
        window.reset();
        container.reset();
    }

    // Searches again on each call and returns null while the page is hidden or gone. A test can
    // therefore poll it, and should not keep the result across a change of page.
    LoginScreen *login() const { return shownChild<LoginScreen>(window.get(), QStringLiteral("loginScreen")); }
    DesktopShell *shell() const { return shownChild<DesktopShell>(window.get(), QStringLiteral("desktopShell")); }
    template<typename T>
    T *shown(const QString &name) const
    {
        return shownChild<T>(window.get(), name);
    }
};

// Does nothing when no account is signed in, so cleanup() can call it after tests that stayed on
// the sign-in page.
void signOutNow()
{
    if (auth::Auth::instance().currentUser())
        test::await(auth::Auth::instance().signOut());
}

// Without a value the whole document is removed, which is the state the other tests start from.
// With one, the document holds that single field.
void putConfig(const std::optional<cloud::Value> &minimum)
{
    const cloud::DocumentReference config = cloud::Database::instance().doc(QStringLiteral("config/app"));
    if (!minimum) {
        test::await(config.remove());
        return;
    }
    test::await(config.set({{QStringLiteral("minDesktopVersion"), *minimum}}));
}

} // namespace

// Qt Test runs the slots in the order they are declared. The keychain test depends on this: keep
// it ahead of the other tests that sign in.
class ShellTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ShellFixture::start();
        // Shortens the pause between attempts to load a profile, so tests that wait through failed
        // attempts finish quickly.
        setProfileRetryDelay(20ms);
    }

    // Runs after each test and after each data row, when the test's local Session is already gone.
    // The sign-out therefore meets no window, and the next test starts on the sign-in page.
    void cleanup()
    {
        signOutNow();
        putConfig(std::nullopt);
        settings::UrlLauncher::setOpener({});
        QCoreApplication::processEvents();
    }

    // The embedded backend needs nothing of the Firebase one: neither its module nor gRPC.
    void theEmbeddedBackendLoadsNoFirestoreModule()
    {
        QVERIFY(!test::isLoaded(QStringLiteral("libvelora-firestore")));
        QVERIFY(!test::isLoaded(QStringLiteral("libgrpc")));
        QVERIFY(!test::isLoaded(QStringLiteral("libprotobuf")));
    }

    // Runs first: it is the run's first sign-in, the one the credential storage refuses when
    // no Secret Service is running.
    void keychainFailureIsRetriedOnceAndTheOwnerReachesTheMainWindow()
    {
        bool keychainFails = false;
        try {
            // Probes the real credential storage with an entry of its own. It is removed first in
            // case an aborted run left one, written, then removed again; a failure in any of the
            // three steps counts.
            auth::KeychainCredentialStore store;
            test::await(store.remove(QStringLiteral("velora-shell-test-probe")));
            test::await(store.write(QStringLiteral("velora-shell-test-probe"), "probe"));
            test::await(store.remove(QStringLiteral("velora-shell-test-probe")));
        } catch (const auth::AuthError &error) {
            // Other error codes leave the flag false, and the test is then skipped, because this
            // failure is the only one it is about.
            keychainFails = error.code() == QLatin1String("keychain-error");
        }

        if (!keychainFails)
            QSKIP("The credential storage works here: no sign-in meets its failure");

        Session session;
        QTRY_VERIFY(session.login());
        // Blanks around the address are dropped.
        typeSignIn(session.window.get(), QStringLiteral("  ") + ShellFixture::kDemoEmail + QStringLiteral(" "),
                   ShellFixture::kPassword);
        // The storage is known to fail at this point, yet the owner must still reach the main
        // window.
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        QVERIFY(auth::Auth::instance().currentUser().has_value());
        QVERIFY(session.login() == nullptr);

        DesktopShell *shell = session.shell();
        QCOMPARE(shell->selectedIndex(), 0);
        QVERIFY(shell->page(0));
        // Page 0 is built with the window; the others stay null until they are visited.
        for (int index = 1; index < DesktopShell::kPageCount; ++index)
            QVERIFY2(!shell->page(index), qPrintable(QString::number(index)));
        // The name comes from the profile document, which may arrive after the window is shown, so
        // it is polled.
        QTRY_COMPARE(shell->sidebar()->userName(), QStringLiteral("Yasmine Bennani"));
    }

    void signInFailuresShowTheirMessage_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Wrong passwords go to an account kept for them, so failures don't count against the demo
        // owner. There are three in the whole run: one here, one in the test with repeated Enter
        // presses and one in the test of the discarded main window.
        QTest::newRow("wrong password") << ShellFixture::kWrongEmail << QStringLiteral("not-the-password")
                                        << QStringLiteral("Mot de passe incorrect.");
        QTest::newRow("unknown account") << QStringLiteral("nobody@velora.test") << ShellFixture::kPassword
                                         << QStringLiteral("Aucun compte trouvé avec cet email.");
        QTest::newRow("malformed address")
            << QStringLiteral("not an address") << ShellFixture::kPassword << QStringLiteral("Adresse email invalide.");
        QTest::newRow("disabled account")
            << ShellFixture::kDisabledEmail << ShellFixture::kPassword << QStringLiteral("Ce compte a été désactivé.");
        // This row and the two after it never get as far as an account: an empty field, or one
        // holding nothing but blanks, is reported as not filled in.
        QTest::newRow("no password") << ShellFixture::kDemoEmail << QString()
                                     << QStringLiteral("Veuillez remplir tous les champs.");
        QTest::newRow("blank address") << QStringLiteral("   ") << ShellFixture::kPassword
                                       << QStringLiteral("Veuillez remplir tous les champs.");
        QTest::newRow("password of blanks")
            << ShellFixture::kDemoEmail << QStringLiteral("   ") << QStringLiteral("Veuillez remplir tous les champs.");
    }

    void signInFailuresShowTheirMessage()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Session session;
        QTRY_VERIFY(session.login());
        auto *submit = session.shown<QPushButton>(QStringLiteral("loginSubmitButton"));
        // Waits until the layout has placed the button. A position taken earlier would differ
        // later for reasons that have nothing to do with the error message.
        QTRY_VERIFY(submit->mapTo(session.window.get(), QPoint()).y() > 0);
        const QPoint buttonBefore = submit->mapTo(session.window.get(), QPoint());
        typeSignIn(session.window.get(), email, password);
        // A failed sign-in keeps the same page, so this pointer stays usable for the checks that
        // follow.
        LoginScreen *login = session.login();
        QTRY_COMPARE_WITH_TIMEOUT(login->errorText(), message, kSignInWaitMs);
        // The message takes a place kept for it: the button stays under the pointer.
        QCoreApplication::sendPostedEvents();
        // The layout requests posted by the new message have been handled by now, so a button
        // pushed down by it would show a different position.
        QCOMPARE(submit->mapTo(session.window.get(), QPoint()), buttonBefore);
        QVERIFY(!login->isBusy());
        auto *box = session.shown<QWidget>(QStringLiteral("loginErrorBox"));
        QVERIFY(box);
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("loginErrorText"))->text(), message);
        QVERIFY(session.shown<QPushButton>(QStringLiteral("loginSubmitButton"))->isEnabled());
        // A refused sign-in must leave no account behind, even though the page already shows the
        // error.
        QVERIFY(!auth::Auth::instance().currentUser());
        // The fields keep what was typed.
        QCOMPARE(session.shown<QLineEdit>(QStringLiteral("loginPasswordField"))->text(), password);
    }

    // While another program writes the database, a sign-in waits for it without freezing the
    // window (the other program's end is a timer of this event loop), then goes through.
    void signInWhileAnotherProgramWrites()
    {
        Session session;
        QTRY_VERIFY(session.login());
        // A second connection to the same file plays the other program.
        auto other = embedded::SqliteDatabase::open(ShellFixture::databaseFile());
        // IMMEDIATE takes SQLite's write lock at once. A plain BEGIN would wait for the first
        // write, and the sign-in might slip in before it.
        other->exec("BEGIN IMMEDIATE");
        other->exec("CREATE TABLE IF NOT EXISTS scratch (x); INSERT INTO scratch VALUES (1)");
        bool committed = false;
        bool signedInBeforeCommit = false;
        // The timer fires only while this thread runs its event loop. If the sign-in blocked the
        // window while waiting for the lock, the commit that releases the lock could not happen.
        QTimer::singleShot(1000, [&] {
            // Read here: once the lock is free the sign-in may end before the test looks again.
            signedInBeforeCommit = auth::Auth::instance().currentUser().has_value();
            other->exec("COMMIT");
            committed = true;
        });
        typeSignIn(session.window.get(), ShellFixture::kDemoEmail, ShellFixture::kPassword);
        QTRY_VERIFY(committed);
        // Proves that the sign-in really waited: with the lock held, no account was in after one
        // second.
        QVERIFY(!signedInBeforeCommit);
        // Nothing is typed again, so the attempt that was waiting is the one that goes through.
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        QCOMPARE(auth::Auth::instance().currentUser()->email, ShellFixture::kDemoEmail);
    }

    void codesOutsideTheTableNameTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // Gets the same words as a wrong password, because this code doesn't say which part was
        // wrong.
        QTest::newRow("invalid-credential")
            << QStringLiteral("invalid-credential") << QStringLiteral("Mot de passe incorrect.");
        QTest::newRow("too-many-requests") << QStringLiteral("too-many-requests")
                                           << QStringLiteral("Trop de tentatives. Réessayez dans quelques minutes.");
        QTest::newRow("network") << QStringLiteral("network-request-failed")
                                 << QStringLiteral("Erreur réseau. Vérifiez votre connexion.");
        QTest::newRow("database busy")
            << QStringLiteral("database-busy")
            << QStringLiteral("Un autre programme écrit dans la base de données. Réessayez quand il aura terminé.");
        // This code has no sentence of its own and gets the general one, with the code in
        // brackets, as does the unknown code below.
        QTest::newRow("second keychain failure")
            << QStringLiteral("keychain-error") << QStringLiteral("Erreur de connexion (keychain-error).");
        QTest::newRow("unknown") << QStringLiteral("operation-not-allowed")
                                 << QStringLiteral("Erreur de connexion (operation-not-allowed).");
    }

    void codesOutsideTheTableNameTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        // Asks the mapping directly, without a window, since several of these codes are hard to
        // provoke through the form.
        QCOMPARE(LoginScreen::messageForCode(code), message);
    }

    // Blanks around an address are dropped, but those in a password belong to it. The account's
    // password begins and ends with one, so trimming it would make this sign-in fail.
    void aPasswordKeepsItsBlanks()
    {
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), ShellFixture::kBlankEmail, ShellFixture::kBlankPassword);
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        // A profile with an empty name shows an empty line, not the owner wording.
        QTRY_COMPARE(session.shell()->sidebar()->userName(), QString());
    }

    void enterDuringASignInStartsNoSecondOne()
    {
        Session session;
        QTRY_VERIFY(session.login());
        auto *email = session.shown<QLineEdit>(QStringLiteral("loginEmailField"));
        auto *password = session.shown<QLineEdit>(QStringLiteral("loginPasswordField"));
        QTest::keyClicks(email, ShellFixture::kWrongEmail);
        QTest::keyClicks(password, QStringLiteral("still-wrong"));
        // Six wrong attempts would lock the account; one attempt at a time makes one.
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("loginSubmitButton")), Qt::LeftButton);
        // Checked without waiting: the click itself must mark the page busy, otherwise a key press
        // right after it could start a second attempt.
        QVERIFY(session.login()->isBusy());
        // Three rounds in two fields make six presses. Together with the click that would be seven
        // wrong attempts, enough to lock the account.
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(password, Qt::Key_Return);
            QTest::keyClick(email, Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!session.login()->isBusy(), kSignInWaitMs);
        QCOMPARE(session.login()->errorText(), QStringLiteral("Mot de passe incorrect."));

        // The right password is accepted afterwards, which shows that the account wasn't locked
        // and that the form works again once the attempt has ended.
        password->clear();
        QTest::keyClicks(password, ShellFixture::kPassword);
        QTest::keyClick(password, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
    }

    // The password check leaves the window idle: the main window is built meanwhile, hidden
    // behind the sign-in page, and is the one shown once the account is in.
    void theMainWindowIsBuiltDuringThePasswordCheck()
    {
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), ShellFixture::kDemoEmail, ShellFixture::kPassword);
        // Searches for hidden widgets too, unlike session.shell(), because the main window is
        // still behind the sign-in page here.
        QTRY_VERIFY_WITH_TIMEOUT(session.window->findChild<DesktopShell *>(), kSignInWaitMs);
        // Turns null if the window is deleted, so the comparison below fails when the prepared
        // window is thrown away and another built in its place.
        const QPointer<DesktopShell> prepared = session.window->findChild<DesktopShell *>();
        // The check may already be over at this point. Being hidden is required only while the
        // sign-in page is still busy.
        if (session.login() && session.login()->isBusy())
            QVERIFY(!prepared->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        QCOMPARE(session.shell(), prepared.data());
        QVERIFY(session.shell()->page(0) && session.shell()->page(0)->isVisible());
        // Exactly one main window exists, hidden ones included: showing it must not have built a
        // second.
        QCOMPARE(session.window->findChildren<DesktopShell *>().size(), 1);
        QTRY_COMPARE(session.shell()->sidebar()->userName(), QStringLiteral("Yasmine Bennani"));
    }

    // What was built during the check goes when the sign-in fails or the account is not let in.
    void aFailedSignInLeavesNothingOfTheMainWindow_data()
    {
        // The two rows fail at different points: the first at the password, the second after a
        // correct password, when the profile turns out to be a client's.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << ShellFixture::kWrongEmail << QStringLiteral("not-the-password")
                                        << QStringLiteral("Mot de passe incorrect.");
        QTest::newRow("client account") << ShellFixture::kClientEmail << ShellFixture::kPassword
                                        << QStringLiteral("Accès réservé aux propriétaires de salon.");
    }
    void aFailedSignInLeavesNothingOfTheMainWindow()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), email, password);
        // The hidden window has to be seen first. Without this step the later check for its
        // absence would also pass if it had never been built.
        QTRY_VERIFY_WITH_TIMEOUT(session.window->findChild<DesktopShell *>(), kSignInWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(session.login() && session.login()->errorText() == message, kSignInWaitMs);
        // Looks for hidden widgets as well, so a main window that was merely concealed would not
        // pass. It is polled because the deletion may come in a later turn of the event loop.
        QTRY_VERIFY(!session.window->findChild<DesktopShell *>());
        QVERIFY(!session.window->findChild<QWidget *>(QStringLiteral("dashboardScreen")));
        QVERIFY(!session.shell());
        QVERIFY(session.login()->isVisible());
    }

    void aClientAccountIsTurnedAwayAndSignedOut()
    {
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), ShellFixture::kClientEmail, ShellFixture::kPassword);
        const QString refusal = QStringLiteral("Accès réservé aux propriétaires de salon.");
        // The page is looked up each time and may be null for a moment, so the pointer is tested
        // before its text.
        QTRY_VERIFY_WITH_TIMEOUT(session.login() && session.login()->errorText() == refusal, kSignInWaitMs);
        // The password was right, so an account was signed in for a while; the refusal has to end
        // that as well as show the message.
        QTRY_VERIFY_WITH_TIMEOUT(!auth::Auth::instance().currentUser().has_value(), kSignInWaitMs);
        // Once signed out, the sign-in page keeps the refusal in view.
        QTest::qWait(50);
        QVERIFY(session.login());
        QCOMPARE(session.login()->errorText(), refusal);
        QVERIFY(!session.shell());
        // Two layers are checked. The outer value says that the sign-in state is known, the inner
        // one that it holds no account. An outer value alone could still mean somebody is signed
        // in.
        QVERIFY(session.container->read(authStateProvider).value().has_value());
        QVERIFY(!session.container->read(authStateProvider).value()->has_value());
    }

    void anAccountWithoutAReadableProfileEndsOnTheLoadFailure_data()
    {
        // The first account has no document under users/, the second one has a number where its
        // type should be text. Both must end on the same page.
        QTest::addColumn<QString>("email");
        QTest::newRow("no profile") << ShellFixture::kNoProfileEmail;
        QTest::newRow("a field of the wrong type") << ShellFixture::kDamagedProfileEmail;
    }
    void anAccountWithoutAReadableProfileEndsOnTheLoadFailure()
    {
        QFETCH(QString, email);
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), email, ShellFixture::kPassword);
        // The account itself is accepted, so what appears is the load failure page and not an
        // error in the sign-in form.
        QTRY_VERIFY_WITH_TIMEOUT(session.shown<QLabel>(QStringLiteral("loadFailureText")), kSignInWaitMs);
        QCOMPARE(session.shown<QLabel>(QStringLiteral("loadFailureText"))->text(),
                 QStringLiteral("Erreur de chargement."));
        QVERIFY(!session.shell());
    }

    // The failure page is no dead end: the gate loads the profile again until it comes.
    void theGateMovesOnOnceTheProfileArrivesAfterTheFailure()
    {
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), ShellFixture::kLateProfileEmail, ShellFixture::kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(session.shown<QLabel>(QStringLiteral("loadFailureText")), kSignInWaitMs);
        // Some rounds of loading fail meanwhile.
        QTest::qWait(300);
        // With 20 ms between attempts, the 300 ms pause covers several of them. The failure text
        // must stay in view throughout instead of giving way to a progress page.
        QVERIFY(session.shown<QLabel>(QStringLiteral("loadFailureText")));
        const QString uid = auth::Auth::instance().currentUser()->uid;
        // Written after the failure was seen, through the application's own database. The profile
        // remains there for the rest of the run, so this account can't serve again as one without
        // a profile.
        test::await(cloud::Database::instance()
                        .doc(QStringLiteral("users/") + uid)
                        .set({{QStringLiteral("email"), ShellFixture::kLateProfileEmail},
                              {QStringLiteral("fullName"), QStringLiteral("Lina")},
                              {QStringLiteral("userType"), QStringLiteral("owner")},
                              {QStringLiteral("createdAt"), cloud::Timestamp::now()}}));
        // No key or button is pressed after the write: the page must move on by itself.
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        QVERIFY(!session.shown<QLabel>(QStringLiteral("loadFailureText")));
    }

    // The main window opens on a salon its records cannot read: the dashboard says so rather
    // than show an empty salon and no revenue.
    void aDamagedSalonShowsItsErrorInTheMainWindow()
    {
        Session session;
        QTRY_VERIFY(session.login());
        typeSignIn(session.window.get(), ShellFixture::kDamagedSalonEmail, ShellFixture::kPassword);
        // The owner's profile is readable, so the gate lets her in; the damaged record is met by
        // the dashboard.
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        QTRY_VERIFY(session.shown<QLabel>(QStringLiteral("dashboardFailureText")));
        const QString text = session.shown<QLabel>(QStringLiteral("dashboardFailureText"))->text();
        // The owner reads what she can do; the document and field at fault go to the log.
        QCOMPARE(text,
                 QStringLiteral("Erreur: Des données enregistrées sont illisibles. Contactez l'assistance si le "
                                "problème persiste."));
        // A revenue card next to the error would present a figure for a salon that couldn't be
        // read.
        QVERIFY(!session.shown<QWidget>(QStringLiteral("monthlyRevenueCard")));
        QTRY_COMPARE(session.shell()->sidebar()->userName(), QStringLiteral("Rim"));
    }

    void theResetDialog_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("confirmed");
        // The flag says whether a confirmation is expected. For an unknown address the dialog
        // closes just the same, but without a message.
        QTest::newRow("known account") << ShellFixture::kDemoEmail << true;
        QTest::newRow("unknown account closes silently") << QStringLiteral("nobody@velora.test") << false;
    }

    void theResetDialog()
    {
        QFETCH(QString, address);
        QFETCH(bool, confirmed);
        Session session;
        QTRY_VERIFY(session.login());
        // Gives the sign-in form an address that differs from both rows, so it can be told apart
        // when the dialog opens and again at the end.
        QTest::keyClicks(session.shown<QLineEdit>(QStringLiteral("loginEmailField")),
                         QStringLiteral("typed@velora.test"));
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("loginForgotPasswordButton")), Qt::LeftButton);
        QTRY_VERIFY(session.shown<QLineEdit>(QStringLiteral("resetEmailField")));
        auto *field = session.shown<QLineEdit>(QStringLiteral("resetEmailField"));
        // The sign-in form's address is not copied.
        QVERIFY(field->text().isEmpty());
        // An address of blanks must be ignored: after a short wait for anything the click set off,
        // the dialog is still open.
        QTest::keyClicks(field, QStringLiteral("   "));
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("resetSendButton")), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(session.shown<QLineEdit>(QStringLiteral("resetEmailField")));

        QTest::keyClicks(field, address);
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("resetSendButton")), Qt::LeftButton);
        QTRY_VERIFY(!session.shown<QLineEdit>(QStringLiteral("resetEmailField")));
        // Gives a late message time to appear; otherwise the row that expects none could pass too
        // early.
        QTest::qWait(50);
        auto *message = session.shown<ui::TransientMessage>(QStringLiteral("transientMessage"));
        QCOMPARE(message != nullptr, confirmed);
        if (confirmed) {
            QCOMPARE(message->text(), QStringLiteral("Email de réinitialisation envoyé."));
            QCOMPARE(message->kind(), ui::MessageKind::Success);
        }
        // Closing the dialog leaves the sign-in form as it was.
        QCOMPARE(session.shown<QLineEdit>(QStringLiteral("loginEmailField"))->text(),
                 QStringLiteral("typed@velora.test"));
    }

    // The button for creating an account opens an information dialog, and its OK button leads back
    // to the sign-in page.
    void theAccountInformationCloses()
    {
        Session session;
        QTRY_VERIFY(session.login());
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("loginCreateAccountButton")), Qt::LeftButton);
        QTRY_VERIFY(session.shown<QPushButton>(QStringLiteral("createAccountInfoOkButton")));
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("createAccountInfoOkButton")), Qt::LeftButton);
        QTRY_VERIFY(!session.shown<QWidget>(QStringLiteral("createAccountInfoDialog")));
        QVERIFY(session.login());
    }

    void thePasswordEyeShowsAndHidesTheText()
    {
        Session session;
        QTRY_VERIFY(session.login());
        auto *password = session.shown<QLineEdit>(QStringLiteral("loginPasswordField"));
        auto *eye = session.shown<QAbstractButton>(QStringLiteral("loginPasswordToggle"));
        QVERIFY(eye);
        // The echo mode is compared right after each click, so the change must happen within the
        // click.
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    void pagesAreBuiltOnFirstVisitAndKept()
    {
        Session session;
        DesktopShell *shell = signInDemo(session);
        QVERIFY(shell);
        // The number in an entry's name is the index of its page.
        clickEntry(session, QStringLiteral("sidebarEntry6"));
        QCOMPARE(shell->selectedIndex(), 6);
        // The guarded pointer turns null if the page is deleted, so the checks after coming back
        // tell a kept page from one built again.
        const QPointer<QWidget> clients = shell->page(6);
        QVERIFY(clients && clients->isVisible());
        clickEntry(session, QStringLiteral("sidebarEntry2"));
        QCOMPARE(shell->selectedIndex(), 2);
        // The page that was left is hidden but still exists.
        QVERIFY(!clients->isVisible());
        clickEntry(session, QStringLiteral("sidebarEntry6"));
        QCOMPARE(shell->page(6), clients.data());
        QVERIFY(clients->isVisible());
        // Page 5 was not visited, so it must still be null although pages on both sides of it
        // exist.
        QVERIFY(!shell->page(5));

        clickEntry(session, QStringLiteral("sidebarSettings"));
        QCOMPARE(shell->selectedIndex(), 13);
        // The sidebar keeps a selection of its own; it has to follow the shell for the two entries
        // outside the numbered ones too.
        QCOMPARE(shell->sidebar()->selectedIndex(), 13);
        clickEntry(session, QStringLiteral("sidebarPayments"));
        QCOMPARE(shell->selectedIndex(), 14);
    }

    void theTabKeyGoesDownTheSidebar()
    {
        // The sidebar is tested alone, without a session or an account, as a window of its own.
        Sidebar sidebar;
        sidebar.resize(Sidebar::kWidth, 1000);
        sidebar.show();
        sidebar.activateWindow();
        // Keyboard focus goes to the active window, so no Tab key is sent before this one is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        QStringList expected;
        for (int index = 0; index < Sidebar::kMainEntryCount; ++index)
            expected << QStringLiteral("sidebarEntry%1").arg(index);
        expected << QStringLiteral("sidebarPayments") << QStringLiteral("sidebarSettings")
                 << QStringLiteral("sidebarSignOut");
        sidebar.findChild<QWidget *>(expected.first())->setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        // Stops after as many stops as there are expected names, even if the focus goes round in a
        // circle. Comparing whole lists then reports a skipped or misplaced entry.
        while (visited.size() < expected.size()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    void aTokenRefreshKeepsTheMainWindowAndItsPages()
    {
        Session session;
        DesktopShell *shell = signInDemo(session);
        QVERIFY(shell);
        clickEntry(session, QStringLiteral("sidebarEntry3"));
        const QPointer<QWidget> salon = shell->page(3);
        const QPointer<DesktopShell> kept = shell;
        // Each delivery of the account recomputes the profile; the gates keep what they show.
        test::await(auth::Auth::instance().idToken(true));
        // Forces the profile to be computed again, in addition to the refreshed token. Both may
        // put the profile back into a loading state for a moment.
        session.container->invalidate(userModelProvider);
        QTest::qWait(200);
        // Null pointers here would mean that the gate replaced the main window during the reload,
        // and with it the page the user was on.
        QVERIFY(kept && salon);
        QCOMPARE(session.shell(), shell);
        QCOMPARE(shell->selectedIndex(), 3);
        QCOMPARE(shell->page(3), salon.data());
    }

    void pageRequests_data()
    {
        // The last column says whether the request is taken out of the provider once it has been
        // handled.
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("card payments") << 14 << 14 << true;
        QTest::newRow("agenda") << 1 << 1 << true;
        // A request for the page already in view changes nothing on screen but still counts as
        // handled, so it must be emptied.
        QTest::newRow("the page shown") << 0 << 0 << true;
        // 14 is the highest index, so 15 and -1 are outside the range. They change no page and
        // stay in the provider.
        QTest::newRow("past the last") << 15 << 0 << false;
        QTest::newRow("negative") << -1 << 0 << false;
    }

    void pageRequests()
    {
        QFETCH(int, request);
        QFETCH(int, shown);
        QFETCH(bool, emptied);
        Session session;
        // A request waiting before the main window exists is not acted on.
        session.container->set(desktopNavProvider, 3);
        DesktopShell *shell = signInDemo(session);
        QVERIFY(shell);
        QCOMPARE(shell->selectedIndex(), 0);
        QVERIFY(!shell->page(3));

        session.container->set(desktopNavProvider, request);
        // Compared without waiting: setting the provider has to reach the shell before set()
        // returns.
        QCOMPARE(shell->selectedIndex(), shown);
        QCOMPARE(shell->sidebar()->selectedIndex(), shown);
        QVERIFY(shell->page(shown));
        const std::optional<int> left = session.container->read(desktopNavProvider);
        if (emptied)
            QVERIFY(!left.has_value());
        else
            QCOMPARE(left, std::optional<int>(request));
    }

    void aLanguageChangeKeepsThePages()
    {
        Session session;
        DesktopShell *shell = signInDemo(session);
        QVERIFY(shell);
        clickEntry(session, QStringLiteral("sidebarEntry4"));
        const QPointer<QWidget> dashboard = shell->page(0);
        const QPointer<QWidget> services = shell->page(4);
        const QPointer<DesktopShell> kept = shell;
        // Fetched once and used in both languages, so the same button must change its text; a
        // sidebar built anew would not satisfy this.
        auto *entry = session.shown<QAbstractButton>(QStringLiteral("sidebarEntry0"));

        session.container->read(localeProvider.notifier())->setLocale(QStringLiteral("ar"));
        QTRY_COMPARE(entry->text(), QStringLiteral("لوحة التحكم"));
        // Arabic is written from right to left, so the direction of the whole application has to
        // turn with the language.
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QVERIFY(kept && dashboard && services);
        QCOMPARE(shell->page(0), dashboard.data());
        QCOMPARE(shell->page(4), services.data());
        QCOMPARE(shell->selectedIndex(), 4);
        QCOMPARE(session.shell(), shell);
        // The sidebar stands at the right.
        QTRY_VERIFY(shell->sidebar()->geometry().left() > shell->width() / 2);

        // Also puts the process back into French. cleanup() doesn't reset the language, and the
        // tests after this one compare French texts.
        session.container->read(localeProvider.notifier())->setLocale(QStringLiteral("fr"));
        QTRY_COMPARE(entry->text(), QStringLiteral("Tableau de bord"));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(shell->page(4), services.data());
    }

    void signOutAsksFirst()
    {
        Session session;
        DesktopShell *shell = signInDemo(session);
        QVERIFY(shell);
        clickEntry(session, QStringLiteral("sidebarSignOut"));
        QTRY_VERIFY(session.shown<QPushButton>(QStringLiteral("logoutCancelButton")));
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("logoutCancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!session.shown<QPushButton>(QStringLiteral("logoutCancelButton")));
        // Time for a sign-out that should not happen: the account and the same main window must
        // still be there afterwards.
        QTest::qWait(50);
        QCOMPARE(session.shell(), shell);
        QVERIFY(auth::Auth::instance().currentUser());

        const QPointer<QWidget> dashboard = shell->page(0);
        clickEntry(session, QStringLiteral("sidebarSignOut"));
        QTRY_VERIFY(session.shown<QPushButton>(QStringLiteral("logoutConfirmButton")));
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("logoutConfirmButton")), Qt::LeftButton);
        // Checked straight after the click: the dialog closes at once and doesn't wait for the
        // sign-out to finish.
        QVERIFY(!session.shown<QPushButton>(QStringLiteral("logoutConfirmButton")));
        QTRY_VERIFY_WITH_TIMEOUT(session.login(), kSignInWaitMs);
        QVERIFY(!auth::Auth::instance().currentUser());
        // The user left by choice, so the sign-in page opens without an error.
        QCOMPARE(session.login()->errorText(), QString());
        // The main window goes with all its pages.
        QTRY_VERIFY(!dashboard);

        // A later sign-in starts again from the dashboard.
        typeSignIn(session.window.get(), ShellFixture::kDemoEmail, ShellFixture::kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(session.shell(), kSignInWaitMs);
        QCOMPARE(session.shell()->selectedIndex(), 0);
    }

    void versionGate_data()
    {
        QTest::addColumn<std::optional<cloud::Value>>("minimum");
        QTest::addColumn<bool>("forced");
        // The rows give a minimum version and say whether it blocks the application. One that
        // isn't plain numbers doesn't block, although 2.0.0-beta begins with a higher number; nor
        // does a missing document.
        QTest::newRow("newer minimum") << std::optional<cloud::Value>(QStringLiteral("99.0.0")) << true;
        QTest::newRow("same version") << std::optional<cloud::Value>(QStringLiteral("1.0.0")) << false;
        QTest::newRow("not a number") << std::optional<cloud::Value>(QStringLiteral("2.0.0-beta")) << false;
        QTest::newRow("no document") << std::optional<cloud::Value>() << false;
    }

    void versionGate()
    {
        QFETCH(std::optional<cloud::Value>, minimum);
        QFETCH(bool, forced);
        // Must be stored before the Session is made, because the root view checks the version when
        // it starts.
        putConfig(minimum);
        QUrl opened;
        // Records the address instead of opening a browser; cleanup() removes it again.
        settings::UrlLauncher::setOpener([&opened](const QUrl &url) {
            opened = url;
            return true;
        });
        Session session;
        // The progress page stands in while the minimum is being read, so the outcome is judged
        // once another view has replaced it.
        QTRY_VERIFY(session.app->currentView()
                    && session.app->currentView()->objectName() != QLatin1String("progressPage"));
        if (!forced) {
            QCOMPARE(session.app->currentView()->objectName(), QStringLiteral("authGate"));
            QTRY_VERIFY(session.login());
            return;
        }
        QVERIFY(qobject_cast<ForceUpdateScreen *>(session.app->currentView()));
        QTest::mouseClick(session.shown<QPushButton>(QStringLiteral("forceUpdateDownloadButton")), Qt::LeftButton);
        QCOMPARE(opened, QUrl(QStringLiteral("https://velora.test/download.html")));
        // Opening the download is no way past the gate: the same screen stays and no sign-in page
        // appears.
        QVERIFY(qobject_cast<ForceUpdateScreen *>(session.app->currentView()));
        QVERIFY(!session.login());
    }

private:
    // Returns null when a step takes too long, instead of using QVERIFY, whose plain return
    // doesn't compile in a function with a result. Callers therefore check the pointer first.
    static DesktopShell *signInDemo(Session &session)
    {
        if (!QTest::qWaitFor([&] { return session.login() != nullptr; }, 5000))
            return nullptr;
        typeSignIn(session.window.get(), ShellFixture::kDemoEmail, ShellFixture::kPassword);
        if (!QTest::qWaitFor([&] { return session.shell() != nullptr; }, kSignInWaitMs))
            return nullptr;
        return session.shell();
    }

    // A missing entry is recorded as a failure, but only this helper is left; the calling test
    // goes on to its next check.
    static void clickEntry(Session &session, const QString &name)
    {
        auto *entry = session.shown<QAbstractButton>(name);
        QVERIFY2(entry, qPrintable(name));
        QTest::mouseClick(entry, Qt::LeftButton);
    }
};

// Starts a full QApplication, which widgets need and to which the fixture applies the theme.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
