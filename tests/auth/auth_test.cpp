/*
 * Runs the sign-in client Auth against an accounts backend and a credential store, and checks each
 * outcome from several sides: the client's user, the stored refresh token and the accounts
 * themselves. Before every test or data row, init() opens a fresh database file and creates one
 * owner account; cleanup() takes it all down again. Auth and the accounts are given the same
 * movable clock, so locks, token expiry and the recent sign-in limit are reached without waiting.
 * Tests that depend on that clock or on the embedded file skip themselves when cloudBackend() is
 * true.
 */
#include "platform/auth/auth.h"
#include "platform/auth/auth_backend.h"
#include "platform/auth/auth_error.h"
#include "platform/auth/credential_store.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/crypto_memory.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/keychain_credential_store.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/desktop_setup_channel.h"

#include "firebase_services/test_backend.h"
#include "support/await_task.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstring>

using auth::Auth;
using auth::AuthError;
using auth::User;

namespace {

// Written in lower case because this is the form the accounts report back, whatever capitals were
// typed at sign-in.
const QString kOwnerEmail = QStringLiteral("owner@example.com");
const QString kOwnerPassword = QStringLiteral("Correct-Horse-42");

// A credential storage that refuses every call, as a locked or missing keychain does.
class FailingCredentialStore : public auth::CredentialStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString) override
    {
        // The co_return after the throw is never reached, but it makes the function a coroutine:
        // the error is kept in the task and comes out where the task is awaited, not at the call.
        throw AuthError(QStringLiteral("keychain-error"), QStringLiteral("keychain locked"));
        co_return std::nullopt;
    }
    QCoro::Task<void> write(QString, QByteArray) override
    {
        throw AuthError(QStringLiteral("keychain-error"), QStringLiteral("keychain locked"));
        co_return;
    }
    QCoro::Task<void> remove(QString) override
    {
        throw AuthError(QStringLiteral("keychain-error"), QStringLiteral("keychain locked"));
        co_return;
    }
};

// Passes every call on to a real backend and counts the password sign-ins it was asked for.
class CountingAuthBackend : public auth::AuthBackend
{
public:
    // Shares ownership of the real backend, so the wrapper can be handed to a client without the
    // accounts having to keep it alive.
    explicit CountingAuthBackend(std::shared_ptr<auth::AuthBackend> inner) : m_inner(std::move(inner)) {}

    int passwordSignIns = 0;

    QString projectKey() const override { return m_inner->projectKey(); }
    QCoro::Task<auth::TokenGrant> signInWithPassword(QString email, QString password) override
    {
        // Counted when the call is made, so refused sign-ins count as well.
        ++passwordSignIns;
        return m_inner->signInWithPassword(email, password);
    }
    QCoro::Task<auth::TokenGrant> refresh(QString refreshToken) override { return m_inner->refresh(refreshToken); }
    QCoro::Task<User> lookup(QString idToken) override { return m_inner->lookup(idToken); }
    QCoro::Task<void> sendPasswordResetEmail(QString email) override { return m_inner->sendPasswordResetEmail(email); }
    QCoro::Task<User> unlinkProvider(QString idToken, QString providerId) override
    {
        return m_inner->unlinkProvider(idToken, providerId);
    }
    QCoro::Task<void> deleteAccount(QString idToken) override { return m_inner->deleteAccount(idToken); }
    QCoro::Task<void> checkRecentSignIn(QString idToken) override { return m_inner->checkRecentSignIn(idToken); }

private:
    std::shared_ptr<auth::AuthBackend> m_inner;
};

// The code of the AuthError a call fails with; empty when it succeeds.
template<typename T>
QString failureCode(QCoro::Task<T> task)
{
    // Only AuthError is turned into a code; any other exception goes through and fails the test.
    // Success gives a null string, which compares equal to the empty code in the data tables.
    try {
        test::await(std::move(task));
    } catch (const AuthError &error) {
        return error.code();
    }
    return QString();
}

// The counterpart of failureCode() for direct calls on m_accounts, which throw at once and return
// no task.
QString syncFailureCode(const std::function<void()> &call)
{
    try {
        call();
    } catch (const AuthError &error) {
        return error.code();
    }
    return QString();
}

// Runs the deliveries already posted to the event loop.
void flushDeliveries()
{
    // Handles only what is already posted and does not wait, so a test can show that no further
    // delivery was queued.
    QCoreApplication::sendPostedEvents();
}

} // namespace

class AuthTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so rows do not
    // see one another's accounts, sessions or clock.
    void init();
    void cleanup();

    void signInFailures_data();
    void signInFailures();
    void lockOutAfterFiveWrongPasswordsEndsAfterTheLockTime();
    void wrongPasswordsSpreadOverMoreThanTheWindowDoNotLock();
    void tokenChangesFollowSignInRefreshAndSignOut();
    void expiredIdTokenIsRefreshedWithTheSameRefreshToken();
    void refreshKeepsTheRefreshTokenUntilItIsRevoked();
    void concurrentForcedRefreshesKeepTheSession();
    void sessionRestore_data();
    void sessionRestore();
    void firstDeliveryWaitsForRestore();
    void keychainFailureThenDisableKeychainGroup();
    void retryAfterKeychainFailure_data();
    void retryAfterKeychainFailure();
    void passwordIsCheckedWhileTheEventLoopRuns();
    void cryptoMemoryKeepsTheBytesItMoves_data();
    void cryptoMemoryKeepsTheBytesItMoves();
    void setupChannelRefusesUnknownMethods();
    void keychainStoreWithoutSecretServiceFails_data();
    void keychainStoreWithoutSecretServiceFails();
    void deletion_data();
    void deletion();
    void unlinkPhone();
    void passwordAndTokensNeverInTheDatabaseFile();
    void passwordResetGoesToTheOutbox();

private:
    void openAccounts();
    std::unique_ptr<Auth> newAuth(std::shared_ptr<auth::CredentialStore> store);
    QString storeKey() const;
    QString storedRefreshToken();
    // Changes the shared QDateTime in place, so the accounts and every client already built see
    // the new time on their next reading.
    void advance(qint64 seconds) { *m_now = m_now->addSecs(seconds); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
    // Held by shared pointer because the clock functions given to Auth and to the accounts keep a
    // copy of it.
    std::shared_ptr<QDateTime> m_now;
    std::shared_ptr<embedded::SqliteDatabase> m_database;
    std::shared_ptr<firebase_services::TestAccounts> m_accounts;
    // Outlives the Auth objects built on it, which lets a second client stand for a new run of the
    // program with the same saved session.
    std::shared_ptr<auth::MemoryCredentialStore> m_store;
    QString m_uid;
};

void AuthTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(QStringLiteral("cloud.sqlite"));
    // A fixed UTC start keeps the results independent of the machine's clock and time zone.
    m_now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC));
    m_store = std::make_shared<auth::MemoryCredentialStore>();
    // Comes before openAccounts(), so that the account created below starts from an empty set.
    firebase_services::TestAccounts::reset();
    openAccounts();
    m_uid = m_accounts->createAccount(kOwnerEmail, kOwnerPassword);
}

void AuthTest::cleanup()
{
    // Released from user to used: the default client first, then the accounts, then the database,
    // and last the directory, whose destructor deletes the database file.
    Auth::setDefault(nullptr);
    m_accounts.reset();
    m_database.reset();
    m_dir.reset();
}

void AuthTest::openAccounts()
{
    // Lets go of the old accounts before the file is opened again. sessionRestore() calls this a
    // second time to get a new connection to the same data.
    m_accounts.reset();
    m_database = embedded::SqliteDatabase::open(m_file);
    // The lambda needs a local copy to capture; it then holds the clock itself and not a pointer
    // to the test object.
    auto now = m_now;
    m_accounts = firebase_services::TestAccounts::create(m_database, [now] { return *now; });
}

std::unique_ptr<Auth> AuthTest::newAuth(std::shared_ptr<auth::CredentialStore> store)
{
    auto now = m_now;
    // The clock is read through the pointer at each call, so advance() also reaches a client made
    // earlier.
    return std::make_unique<Auth>(m_accounts->backend(), std::move(store), [now] { return *now; });
}

QString AuthTest::storeKey() const
{
    // Has to give the very key Auth saves its session under, otherwise storedRefreshToken() would
    // read nothing and the checks for an empty token would pass without meaning. The key depends
    // on the backend: the project id or the absolute path of the database file.
    if (firebase_services::cloudBackend())
        return QStringLiteral("session:firebase:") + firebase_services::projectId();
    return QStringLiteral("session:embedded:") + QFileInfo(m_file).absoluteFilePath();
}

QString AuthTest::storedRefreshToken()
{
    const auto entry = test::await(m_store->read(storeKey()));
    // No entry gives a null string, and so does an entry without the field, so callers test only
    // isEmpty().
    if (!entry)
        return QString();
    return QJsonDocument::fromJson(*entry).object().value(QStringLiteral("refreshToken")).toString();
}

void AuthTest::signInFailures_data()
{
    // An empty code column means that the sign-in succeeds.
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<QString>("code");

    QTest::newRow("right password") << kOwnerEmail << kOwnerPassword << false << QString();
    // Blanks around the address and its capitals do not matter; the signed-in user shows the
    // stored form.
    QTest::newRow("e-mail in capitals with blanks")
        << QStringLiteral("  Owner@Example.COM ") << kOwnerPassword << false << QString();
    QTest::newRow("unknown e-mail") << QStringLiteral("nobody@example.com") << kOwnerPassword << false
                                    << QStringLiteral("user-not-found");
    // Differs from the right password only in its two capitals.
    QTest::newRow("wrong password") << kOwnerEmail << QStringLiteral("correct-horse-42") << false
                                    << QStringLiteral("wrong-password");
    // Unlike the e-mail, the password is not trimmed: one more blank makes it another password.
    QTest::newRow("password with a trailing blank")
        << kOwnerEmail << kOwnerPassword + QLatin1Char(' ') << false << QStringLiteral("wrong-password");
    QTest::newRow("malformed e-mail") << QStringLiteral("owner.example.com") << kOwnerPassword << false
                                      << QStringLiteral("invalid-email");
    QTest::newRow("empty e-mail") << QString() << kOwnerPassword << false << QStringLiteral("invalid-email");
    // The password is right here, so the refusal comes from the account's state alone.
    QTest::newRow("disabled account") << kOwnerEmail << kOwnerPassword << true << QStringLiteral("user-disabled");
}

void AuthTest::signInFailures()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(bool, disabled);
    QFETCH(QString, code);
    // Only the successful rows compare lastSignInTime with the test's clock; the refusals can run
    // against either backend.
    if (firebase_services::cloudBackend() && code.isEmpty())
        QSKIP("the service stamps the sign-in time with its own clock, not the test's");

    if (disabled)
        m_accounts->setDisabled(m_uid, true);
    auto auth = newAuth(m_store);
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(email, password)), code);
    if (code.isEmpty()) {
        QVERIFY(auth->currentUser());
        QCOMPARE(auth->currentUser()->uid, m_uid);
        QCOMPARE(auth->currentUser()->email, kOwnerEmail);
        // Equality is exact because the clock stands still unless advance() is called.
        QCOMPARE(auth->currentUser()->lastSignInTime, *m_now);
    } else {
        QVERIFY(!auth->currentUser());
        // A refused sign-in must not leave anything a later run could restore.
        QVERIFY(storedRefreshToken().isEmpty());
    }
}

void AuthTest::lockOutAfterFiveWrongPasswordsEndsAfterTheLockTime()
{
    if (firebase_services::cloudBackend())
        QSKIP("the service's lock-out follows its own policy and clock, which the test cannot move");
    auto auth = newAuth(m_store);
    // The guesses fall at 0, 1, 2, 3 and 4 minutes, and the clock stands at 5 when the loop ends.
    // Each of the five still answers wrong-password; the lock shows only from the next attempt.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, QStringLiteral("guess-%1").arg(attempt))),
                 QStringLiteral("wrong-password"));
        advance(60);
    }
    // Locked: even the right password is refused.
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("too-many-requests"));
    // The fifth wrong password came 4 minutes after the first; the lock lasts 15 minutes from it.
    advance(13 * 60);
    // It is now minute 18, and the lock ends at minute 4 + 15 = 19.
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("too-many-requests"));
    // Brings the clock to 19 minutes and 1 second, just past the end. The two refused attempts in
    // between have not made the lock longer.
    advance(60 + 1);
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)), QString());
    QVERIFY(auth->currentUser());
}

void AuthTest::wrongPasswordsSpreadOverMoreThanTheWindowDoNotLock()
{
    auto auth = newAuth(m_store);
    // Guesses come 4 minutes apart, so any five in a row span 16 minutes, against 4 minutes in the
    // lock-out test. Eight wrong passwords then pass without a lock.
    for (int attempt = 1; attempt <= 8; ++attempt) {
        QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, QStringLiteral("guess"))),
                 QStringLiteral("wrong-password"));
        advance(4 * 60);
    }
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)), QString());
}

void AuthTest::tokenChangesFollowSignInRefreshAndSignOut()
{
    auto auth = newAuth(m_store);
    QList<std::optional<User>> deliveries;
    Subscription subscription =
        auth->idTokenChanges().listen([&](const std::optional<User> &user) { deliveries.append(user); });
    // A listener called inside listen() would run before the subscription has been returned to its
    // owner; the first value comes through the event loop instead.
    QVERIFY2(deliveries.isEmpty(), "the first delivery must not come from inside listen()");
    QTRY_COMPARE(deliveries.size(), 1);
    // The first delivery tells the present state, here that nobody is signed in.
    QVERIFY(!deliveries[0]);

    const User user = test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    QTRY_COMPARE(deliveries.size(), 2);
    QCOMPARE(deliveries[1], std::optional<User>(user));

    // Forces a refresh: listeners hear of the new token even though the user in it is equal to the
    // one before.
    test::await(auth->idToken(true));
    QTRY_COMPARE(deliveries.size(), 3);
    QCOMPARE(deliveries[2], std::optional<User>(user));

    // A token that is still fresh is no change.
    test::await(auth->idToken(false));
    test::await(auth->signOut());
    // Going from three to exactly four also shows that idToken(false) delivered nothing, since its
    // delivery would have come before the one for signing out.
    QTRY_COMPARE(deliveries.size(), 4);
    QVERIFY(!deliveries[3]);
    QVERIFY(!auth->currentUser());
    QVERIFY(storedRefreshToken().isEmpty());

    subscription.cancel();
    test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    // Runs what the sign-in may have posted; without this the unchanged count would prove little.
    flushDeliveries();
    QCOMPARE(deliveries.size(), 4);
}

void AuthTest::expiredIdTokenIsRefreshedWithTheSameRefreshToken()
{
    if (firebase_services::cloudBackend())
        QSKIP("token expiry follows the service's clock, which the test cannot move");
    auto auth = newAuth(m_store);
    test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    const QString firstToken = test::await(auth->idToken(false));
    const QString refreshToken = storedRefreshToken();
    QVERIFY(!refreshToken.isEmpty());
    // While the token is fresh, asking again gives the same one and makes no new grant.
    QCOMPARE(test::await(auth->idToken(false)), firstToken);

    advance(61 * 60);
    // Asks the accounts directly, to show that the first token has really expired after 61 minutes
    // and that the client had to replace it.
    QCOMPARE(syncFailureCode([&] { m_accounts->lookup(firstToken); }), QStringLiteral("user-token-expired"));
    // No refresh is forced here: idToken(false) sees the expiry itself and renews the token.
    const QString secondToken = test::await(auth->idToken(false));
    QVERIFY(secondToken != firstToken);
    QCOMPARE(m_accounts->lookup(secondToken).uid, m_uid);
    // Only the id token is replaced; the saved session stays as it was.
    QCOMPARE(storedRefreshToken(), refreshToken);
}

void AuthTest::refreshKeepsTheRefreshTokenUntilItIsRevoked()
{
    auto auth = newAuth(m_store);
    test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    const QString refreshToken = storedRefreshToken();
    QVERIFY(!refreshToken.isEmpty());

    // The lookup proves that the forced token is accepted by the accounts and belongs to the
    // owner.
    QCOMPARE(m_accounts->lookup(test::await(auth->idToken(true))).uid, m_uid);
    QCOMPARE(storedRefreshToken(), refreshToken);
    // The token used for a refresh is still good for the next one.
    const auth::TokenGrant again = m_accounts->refresh(refreshToken);
    QCOMPARE(again.refreshToken, refreshToken);
    QCOMPARE(m_accounts->lookup(again.idToken).uid, m_uid);

    m_accounts->setDisabled(m_uid, true);
    // Disabling the account ends the refresh token's use at once, with no clock movement needed.
    QCOMPARE(syncFailureCode([&] { m_accounts->refresh(refreshToken); }), QStringLiteral("user-disabled"));
}

void AuthTest::concurrentForcedRefreshesKeepTheSession()
{
    auto auth = newAuth(m_store);
    test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    // Both tasks are started before either is awaited, so the two refreshes overlap on one client.
    auto first = auth->idToken(true);
    auto second = auth->idToken(true);
    const QString a = test::await(std::move(first));
    const QString b = test::await(std::move(second));
    QVERIFY(auth->currentUser());
    QCOMPARE(m_accounts->lookup(a).uid, m_uid);
    QCOMPARE(m_accounts->lookup(b).uid, m_uid);
    // After both are done, the token left in the store must still be usable, or the next run would
    // lose the session.
    QCOMPARE(m_accounts->refresh(storedRefreshToken()).uid, m_uid);
}

void AuthTest::sessionRestore_data()
{
    // Names what happens to the account between two runs; an empty value means nothing does.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("restored");

    QTest::newRow("nothing changed") << QString() << true;
    QTest::newRow("account deleted") << QStringLiteral("delete") << false;
    QTest::newRow("account disabled") << QStringLiteral("disable") << false;
    QTest::newRow("password reset") << QStringLiteral("reset") << false;
}

void AuthTest::sessionRestore()
{
    QFETCH(QString, change);
    QFETCH(bool, restored);
    if (firebase_services::cloudBackend() && change == QLatin1String("reset"))
        QSKIP("reads the reset code from the embedded database's outbox");

    {
        // The block destroys the first client without signing out, so its session stays in the
        // store as it does when a program is closed.
        auto auth = newAuth(m_store);
        test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    }
    if (change == QLatin1String("delete")) {
        m_accounts->deleteAccount(m_uid);
    } else if (change == QLatin1String("disable")) {
        m_accounts->setDisabled(m_uid, true);
    } else if (change == QLatin1String("reset")) {
        m_accounts->sendPasswordReset(kOwnerEmail);
        const QString body = embedded::Outbox(m_database).messages().last().body;
        // The reset code is the last word of the message: section() with -1 takes what follows the
        // final blank. Setting a new password has to end the sessions opened with the old one.
        m_accounts->confirmPasswordReset(body.section(QLatin1Char(' '), -1), QStringLiteral("Another-Secret-9"));
    }

    // A new run: a new connection to the same file and a new client on the same store.
    openAccounts();
    auto auth = newAuth(m_store);
    test::await(auth->restoreSession());
    QCOMPARE(bool(auth->currentUser()), restored);
    // A session that cannot be restored is also removed from the store, so it is not tried again
    // at each start.
    QCOMPARE(storedRefreshToken().isEmpty(), !restored);
    if (restored) {
        QCOMPARE(auth->currentUser()->uid, m_uid);
        // Goes beyond the user's presence: the restored session must still produce a token the
        // accounts accept.
        QCOMPARE(m_accounts->lookup(test::await(auth->idToken(false))).uid, m_uid);
    }
}

void AuthTest::firstDeliveryWaitsForRestore()
{
    {
        auto auth = newAuth(m_store);
        test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    }
    auto auth = newAuth(m_store);
    // The restore is started, not awaited, and the listener joins while it is under way.
    auto restoring = auth->restoreSession();
    QList<std::optional<User>> deliveries;
    Subscription subscription =
        auth->idTokenChanges().listen([&](const std::optional<User> &user) { deliveries.append(user); });
    test::await(std::move(restoring));
    QTRY_VERIFY(!deliveries.isEmpty());
    // Must already be the user. A first delivery of "nobody" would make a listener treat a
    // returning user as signed out for a moment.
    QVERIFY(deliveries.first());
    QCOMPARE(deliveries.first()->uid, m_uid);
}

void AuthTest::keychainFailureThenDisableKeychainGroup()
{
    auto shared = std::shared_ptr<Auth>(newAuth(std::make_shared<FailingCredentialStore>()));
    // The setup channel below is given no client, so the one under test is installed as the
    // default that Auth::instance() returns.
    Auth::setDefault(shared);
    QList<std::optional<User>> deliveries;
    Subscription subscription =
        Auth::instance().idTokenChanges().listen([&](const std::optional<User> &user) { deliveries.append(user); });

    QCOMPARE(failureCode(Auth::instance().signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("keychain-error"));
    QVERIFY(!Auth::instance().currentUser());
    flushDeliveries();
    // The one delivery is the initial "nobody": the password was right, but a sign-in whose
    // session could not be saved tells the listeners nothing.
    QCOMPARE(deliveries.size(), 1);
    QVERIFY(!deliveries[0]);

    test::await(DesktopSetupChannel().invokeMethod(QStringLiteral("disableKeychainGroup")));
    // The same client, built on a store that refuses every call, can sign in after the channel
    // call, and its listener stays subscribed.
    QCOMPARE(failureCode(Auth::instance().signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)), QString());
    QVERIFY(Auth::instance().currentUser());
    QTRY_COMPARE(deliveries.size(), 2);
    QVERIFY(deliveries[1]);
}

void AuthTest::retryAfterKeychainFailure_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<qint64>("secondsLater");
    QTest::addColumn<bool>("signOutBetween");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("passwordSignIns");

    // One backend sign-in for two attempts: the second reuses the first check, five seconds old.
    QTest::newRow("same password at once") << kOwnerPassword << qint64(5) << false << QString() << 1;
    // The reuse holds only for the same password; another one goes to the backend and is refused
    // there.
    QTest::newRow("another password") << QStringLiteral("Wrong-Horse-42") << qint64(5) << false
                                      << QStringLiteral("wrong-password") << 2;
    // At 61 seconds the earlier check is no longer reused.
    QTest::newRow("after a minute") << kOwnerPassword << qint64(61) << false << QString() << 2;
    // Signing out drops the earlier check, even within the same few seconds.
    QTest::newRow("after signing out") << kOwnerPassword << qint64(5) << true << QString() << 2;
}

void AuthTest::retryAfterKeychainFailure()
{
    QFETCH(QString, password);
    QFETCH(qint64, secondsLater);
    QFETCH(bool, signOutBetween);
    QFETCH(QString, code);
    QFETCH(int, passwordSignIns);

    // The sign-in page retries with a session-only store when the keychain refuses the session:
    // the password already checked is not checked (and hashed) a second time.
    const auto backend = std::make_shared<CountingAuthBackend>(m_accounts->backend());
    auto now = m_now;
    // Built by hand, not by newAuth(), so that the counting backend sits between the client and
    // the accounts.
    Auth client(backend, std::make_shared<FailingCredentialStore>(), [now] { return *now; });
    QCOMPARE(failureCode(client.signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("keychain-error"));
    client.useSessionOnlyStore();
    if (signOutBetween)
        test::await(client.signOut());
    advance(secondsLater);

    QCOMPARE(failureCode(client.signInWithEmailAndPassword(kOwnerEmail, password)), code);
    // Counts both attempts, the one that failed on the keychain included; that first one always
    // accounts for 1.
    QCOMPARE(backend->passwordSignIns, passwordSignIns);
    QCOMPARE(bool(client.currentUser()), code.isEmpty());
    // A reused password check must still give a session with a token, not just a user.
    if (code.isEmpty())
        QVERIFY(!test::await(client.idToken(false)).isEmpty());
}

void AuthTest::passwordIsCheckedWhileTheEventLoopRuns()
{
    if (firebase_services::cloudBackend())
        QSKIP("the service checks passwords in its own process");
    // The password's hash takes a few hundred milliseconds: the event loop (the window's painting)
    // goes on meanwhile, the hash running on a worker thread.
    int turnsWhileHashing = 0;
    QTimer ticker;
    // With an interval of 0 the timer fires on each turn of the event loop.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&] {
        // Turns are counted only while a pool thread is busy. If the hash ran on this thread, the
        // timer could not fire during it and the count would stay at 0.
        if (QThreadPool::globalInstance()->activeThreadCount() > 0)
            ++turnsWhileHashing;
    });
    ticker.start();
    auto auth = newAuth(m_store);
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)), QString());
    QVERIFY(turnsWhileHashing > 0);
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, QStringLiteral("Wrong-Horse-42"))),
             QStringLiteral("wrong-password"));
}

void AuthTest::cryptoMemoryKeepsTheBytesItMoves_data()
{
    // A from of 0 stands for a null block, so reallocate() has to allocate; a to of 0 makes it
    // free the block.
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    constexpr qsizetype large = qsizetype(embedded::CryptoMemory::kLargeBlock);
    // scrypt's working memory for the stored passwords' parameters (N = 2^15, r = 8).
    constexpr qsizetype scrypt = qsizetype(32) << 20;
    QTest::newRow("small, allocated") << qsizetype(0) << qsizetype(100);
    // scrypt needs 128 * N * r bytes: 128 * 32768 * 8 = 33554432, which is the 32 MiB set above.
    QTest::newRow("large, allocated") << qsizetype(0) << scrypt;
    QTest::newRow("small grows small") << qsizetype(100) << qsizetype(5000);
    // Exactly kLargeBlock bytes already count as large, as the comparison in the test uses >=.
    QTest::newRow("small grows large") << qsizetype(100) << large;
    QTest::newRow("large grows") << large << scrypt;
    QTest::newRow("large shrinks large") << scrypt << large;
    QTest::newRow("large shrinks small") << scrypt << qsizetype(64);
    QTest::newRow("small freed") << qsizetype(100) << qsizetype(0);
    QTest::newRow("large freed") << scrypt << qsizetype(0);
}

void AuthTest::cryptoMemoryKeepsTheBytesItMoves()
{
    using embedded::CryptoMemory;
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    void *block = from ? CryptoMemory::allocate(std::size_t(from), __FILE__, __LINE__) : nullptr;
    auto *bytes = static_cast<unsigned char *>(block);
    // Each byte depends on its position: as 7 is odd, the pattern repeats only after 256 bytes,
    // and a copy shifted by less is noticed.
    for (qsizetype i = 0; i < from; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    void *moved = CryptoMemory::reallocate(block, std::size_t(to), __FILE__, __LINE__);
    if (to == 0) {
        // Freed by the call itself, so there is nothing left to release on this path.
        QVERIFY(!moved);
        return;
    }
    QVERIFY(moved);
    QCOMPARE(reinterpret_cast<quintptr>(moved) % 16, quintptr(0));
    // Which kind of memory is used follows from the new size alone, so a block crossing the limit
    // in either direction has to change kind.
    QCOMPARE(CryptoMemory::isMapped(moved), std::size_t(to) >= CryptoMemory::kLargeBlock);
    auto *kept = static_cast<unsigned char *>(moved);
    // Only the shorter of both sizes has defined content: growing leaves the rest unset, and
    // shrinking cuts it.
    const qsizetype common = std::min(from, to);
    // Mismatches are summed and compared once; a QCOMPARE for each of up to 32 million bytes would
    // be slow.
    qsizetype wrong = 0;
    for (qsizetype i = 0; i < common; ++i)
        wrong += kept[i] != static_cast<unsigned char>(i * 7);
    QCOMPARE(wrong, qsizetype(0));
    // All of it can be written.
    std::memset(moved, 0xA5, std::size_t(to));
    CryptoMemory::release(moved, __FILE__, __LINE__);
    QVERIFY(!CryptoMemory::isMapped(moved));
}

void AuthTest::setupChannelRefusesUnknownMethods()
{
    // A default client is in place, so the failure comes from the unknown name and not from a
    // missing client.
    Auth::setDefault(std::shared_ptr<Auth>(newAuth(m_store)));
    try {
        test::await(DesktopSetupChannel().invokeMethod(QStringLiteral("enableKeychainGroup")));
        QFAIL("an unknown method must fail");
    } catch (const DesktopSetupChannel::Failure &failure) {
        QCOMPARE(failure.code(), QStringLiteral("not-implemented"));
    }
}

void AuthTest::keychainStoreWithoutSecretServiceFails_data()
{
    // An empty address means that the variable is removed, not set to an empty text.
    QTest::addColumn<QByteArray>("busAddress");
    QTest::addColumn<bool>("refusedAtOnce");

    // An address is given, so the store does try it and fails with another message than
    // kNoSessionBus.
    QTest::newRow("bus address to nowhere") << QByteArray("unix:path=/nonexistent/velora-test-bus") << false;
    // No bus is started to look for a keyring on it.
    QTest::newRow("no session bus") << QByteArray() << true;
}

void AuthTest::keychainStoreWithoutSecretServiceFails()
{
    QFETCH(QByteArray, busAddress);
    QFETCH(bool, refusedAtOnce);

    // The keychain cannot answer, and no real keychain is touched.
    const QTemporaryDir runtimeDir;
    // With no address set, D-Bus clients commonly look for a socket named bus in this directory; a
    // new empty one keeps them from finding the user's own.
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    if (busAddress.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress);
    // Without a display, D-Bus cannot start or find a session bus through X11 either.
    qunsetenv("DISPLAY");
    const auto store = std::make_shared<auth::KeychainCredentialStore>(QStringLiteral("Velora Desktop Test"));
    // Reading and writing are both tried, since each has to report the failure on its own.
    for (auto call : {std::function<void()>([&] { test::await(store->read(QStringLiteral("session:test"))); }),
                      std::function<void()>(
                          [&] { test::await(store->write(QStringLiteral("session:test"), QByteArray("secret"))); })}) {
        try {
            call();
            QFAIL("the store must fail");
        } catch (const AuthError &error) {
            QCOMPARE(error.code(), QStringLiteral("keychain-error"));
            // Both rows give the same code, so the message is what tells an immediate refusal from
            // an attempt that failed.
            QCOMPARE(error.message() == QLatin1String(auth::KeychainCredentialStore::kNoSessionBus), refusedAtOnce);
        }
    }
    // The store's error must come through sign-in unchanged and leave no user behind, as the
    // sign-in page acts on it.
    auto auth = newAuth(store);
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("keychain-error"));
    QVERIFY(!auth->currentUser());
}

void AuthTest::deletion_data()
{
    QTest::addColumn<qint64>("sinceSignIn");
    QTest::addColumn<QString>("code");

    QTest::newRow("4 minutes after sign-in") << qint64(4 * 60) << QString();
    // With the row above, this places the limit between 4 and 6 minutes after the sign-in.
    QTest::newRow("6 minutes after sign-in") << qint64(6 * 60) << QStringLiteral("requires-recent-login");
    // After 61 minutes the id token has to be renewed, but a new token is not a new sign-in and
    // does not reopen the time for deletion.
    QTest::newRow("after a token refresh") << qint64(61 * 60) << QStringLiteral("requires-recent-login");
}

void AuthTest::deletion()
{
    QFETCH(qint64, sinceSignIn);
    QFETCH(QString, code);
    if (firebase_services::cloudBackend() && !code.isEmpty())
        QSKIP("the Auth emulator does not require a recent sign-in, and its clock cannot be moved");

    auto auth = newAuth(m_store);
    test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    advance(sinceSignIn);
    QCOMPARE(failureCode(auth->deleteCurrentUser()), code);
    if (code.isEmpty()) {
        QVERIFY(!auth->currentUser());
        QVERIFY(storedRefreshToken().isEmpty());
        // Signing in again shows that the account itself is gone and not only the local session.
        QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
                 QStringLiteral("user-not-found"));
    } else {
        // A refused deletion changes nothing: the user stays signed in and the session still gives
        // valid tokens.
        QVERIFY(auth->currentUser());
        QCOMPARE(m_accounts->lookup(test::await(auth->idToken(false))).uid, m_uid);
    }
}

void AuthTest::unlinkPhone()
{
    // Linked before the sign-in, so the user returned by it already lists the phone.
    m_accounts->linkPhone(m_uid, QStringLiteral("+33612345678"));
    auto auth = newAuth(m_store);
    const User user = test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    QCOMPARE(user.providerIds, QStringList({QStringLiteral("password"), QStringLiteral("phone")}));

    const User unlinked = test::await(auth->unlinkProvider(QStringLiteral("phone")));
    QCOMPARE(unlinked.providerIds, QStringList({QStringLiteral("password")}));
    // The client's own user is updated too, not only the returned copy.
    QCOMPARE(auth->currentUser()->providerIds, QStringList({QStringLiteral("password")}));
    // The second try fails because the first really removed the provider on the accounts' side.
    QCOMPARE(failureCode(auth->unlinkProvider(QStringLiteral("phone"))), QStringLiteral("no-such-provider"));
}

void AuthTest::passwordAndTokensNeverInTheDatabaseFile()
{
    if (firebase_services::cloudBackend())
        QSKIP("inspects the embedded database file");
    const QString wrongPassword = QStringLiteral("Wrong-Battery-17");
    auto auth = newAuth(m_store);
    // A wrong password is tried first, so that whatever is recorded about a failed attempt is
    // searched as well.
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, wrongPassword)),
             QStringLiteral("wrong-password"));
    test::await(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword));
    const QString idToken = test::await(auth->idToken(false));
    const QString refreshToken = storedRefreshToken();
    // The saved session holds the refresh token but must not hold the password.
    QVERIFY(!test::await(m_store->read(storeKey()))->contains(kOwnerPassword.toUtf8()));

    QByteArray bytes;
    const QDir dir(m_dir->path());
    // The write-ahead log holds recent pages: read it with the main file.
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes += file.readAll();
    }
    // Shows that the search works: the e-mail is stored as plain text and is found, so a secret
    // stored the same way would be found too.
    QVERIFY(bytes.contains(kOwnerEmail.toUtf8()));
    for (const QString &secret : {kOwnerPassword, wrongPassword, idToken, refreshToken}) {
        QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(secret));
        // A QString is UTF-16 in memory, two bytes per unit, so text written in that form would
        // escape the UTF-8 search above.
        const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
        QVERIFY2(!bytes.contains(utf16), qPrintable(secret));
    }
}

void AuthTest::passwordResetGoesToTheOutbox()
{
    if (firebase_services::cloudBackend())
        QSKIP("reads the embedded database's outbox");
    auto auth = newAuth(m_store);
    QCOMPARE(failureCode(auth->sendPasswordResetEmail(QStringLiteral("nobody@example.com"))),
             QStringLiteral("user-not-found"));
    QCOMPARE(failureCode(auth->sendPasswordResetEmail(QStringLiteral("no-at-sign"))), QStringLiteral("invalid-email"));
    // Refused requests, for an unknown or a malformed address, leave no message behind.
    QVERIFY(embedded::Outbox(m_database).messages().isEmpty());

    test::await(auth->sendPasswordResetEmail(QStringLiteral("Owner@Example.com")));
    const QList<embedded::OutboxMessage> messages = embedded::Outbox(m_database).messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].kind, QStringLiteral("password-reset"));
    // The address was typed with capitals; the message goes to the form the account was created
    // with.
    QCOMPARE(messages[0].recipient, kOwnerEmail);
    QVERIFY(!messages[0].body.contains(kOwnerPassword));
    const QString code = messages[0].body.section(QLatin1Char(' '), -1);
    // Only a minimum length is asked for, so the code's exact form can change.
    QVERIFY(code.size() >= 20);

    const QString newPassword = QStringLiteral("Another-Secret-9");
    m_accounts->confirmPasswordReset(code, newPassword);
    // The old password stops working as soon as the reset is confirmed.
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("wrong-password"));
    QCOMPARE(failureCode(auth->signInWithEmailAndPassword(kOwnerEmail, newPassword)), QString());
    // A reset code works once: the same code with a further password is refused.
    QCOMPARE(syncFailureCode([&] { m_accounts->confirmPasswordReset(code, QStringLiteral("Third-Secret-3")); }),
             QStringLiteral("invalid-action-code"));
}

// Runs with a QCoreApplication: the tests need an event loop for tasks, timers and deliveries, but
// no display.
QTEST_GUILESS_MAIN(AuthTest)
#include "auth_test.moc"
