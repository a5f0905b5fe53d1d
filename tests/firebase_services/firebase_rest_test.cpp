/*
 * Checks two translations of HTTP replies, into authentication errors and into callable results,
 * then runs the authentication and storage clients against local servers. The translation tests
 * build replies in memory with answered(), so no network takes part in them. The remaining tests
 * create accounts or upload an object first, call the client, and compare the error code it
 * throws, with an empty string standing for success. Qt Test calls init() before every test
 * function and table row, so the whole class is skipped without the cloud backend and otherwise
 * starts from an emulator with no accounts.
 */
#include "platform/auth/auth_error.h"
#include "platform/auth/firebase/auth_rest_error.h"
#include "platform/auth/firebase/firebase_auth_backend.h"
#include "platform/auth/firebase/rest_exchange.h"
#include "platform/functions/firebase/callable_answer.h"
#include "platform/functions/function_error.h"
#include "platform/storage/storage_error.h"

#include "firebase_services/test_backend.h"
#include "support/await_task.h"

#include <QtTest>

namespace {

const QString kOwnerEmail = QStringLiteral("owner@example.com");
const QString kOwnerPassword = QStringLiteral("Correct-Horse-42");

// Builds a reply that did arrive. The table tests overwrite reached afterwards, which is how their
// "no answer" rows come about.
firebase::RestReply answered(int status, const QByteArray &body)
{
    firebase::RestReply reply;
    reply.reached = true;
    reply.status = status;
    reply.body = body;
    return reply;
}

// The message is pasted between two raw string pieces without escaping, so it must hold no quote
// or backslash. EMAIL_NOT_FOUND becomes
// {"error":{"code":400,"message":"EMAIL_NOT_FOUND","errors":[]}}. The code inside the body stays
// 400, so a row that uses this helper should pass 400 as its status too.
QByteArray authError(const QByteArray &message)
{
    return R"({"error":{"code":400,"message":")" + message + R"(","errors":[]}})";
}

// Runs the task to its end, drops its value and turns an AuthError into its code. An empty result
// means that nothing was thrown. Exceptions of other types pass through and fail the test.
template<typename T>
QString authFailure(QCoro::Task<T> task)
{
    try {
        test::await(std::move(task));
    } catch (const auth::AuthError &error) {
        return error.code();
    }
    return {};
}

} // namespace

// What the REST clients make of the services' answers, and the parts of the Firebase
// authentication client that the shared suites cannot reach.
class FirebaseRestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a function with its table by name: authErrors_data() fills the rows that
    // authErrors() then runs through one at a time. Renaming one without the other breaks the
    // pair.
    void authErrors_data();
    void authErrors();
    void callableAnswers_data();
    void callableAnswers();

    void init();
    void signInNormalisesTheEmail();
    void passwordResetEmailReachesTheService();
    void recentSignInFollowsTheTokensSignInTime();
    void unreachableServiceIsANetworkFailure();
    void removeByUrlTakesOnlyThisBucketsAddresses_data();
    void removeByUrlTakesOnlyThisBucketsAddresses();
};

void FirebaseRestTest::authErrors_data()
{
    // Values are streamed into a row in the order of these columns, and QFETCH must later name the
    // same types. Qt Test turns a plain string literal into a QString, so a body has to be given
    // as an explicit QByteArray.
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");

    QTest::newRow("unknown e-mail") << true << 400 << authError("EMAIL_NOT_FOUND") << "user-not-found";
    QTest::newRow("wrong password") << true << 400 << authError("INVALID_PASSWORD") << "wrong-password";
    // With enumeration protection on, the service doesn't tell an unknown address from a wrong
    // password, so this case has a code of its own instead of one of the two above.
    QTest::newRow("protected e-mail enumeration")
        << true << 400 << authError("INVALID_LOGIN_CREDENTIALS") << "invalid-credential";
    QTest::newRow("malformed e-mail") << true << 400 << authError("INVALID_EMAIL") << "invalid-email";
    // A missing address and a malformed one share one code, so callers need to handle only
    // invalid-email.
    QTest::newRow("missing e-mail") << true << 400 << authError("MISSING_EMAIL") << "invalid-email";
    QTest::newRow("disabled") << true << 400 << authError("USER_DISABLED") << "user-disabled";
    // The service may append " : " and a sentence to its message. Only the part before it may
    // decide the code; comparing the whole text would end in internal-error.
    QTest::newRow("locked, with an explanation")
        << true << 400
        << authError("TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has been temporarily disabled.")
        << "too-many-requests";
    QTest::newRow("old sign-in") << true << 400 << authError("CREDENTIAL_TOO_OLD_LOGIN_AGAIN")
                                 << "requires-recent-login";
    // This row and the next are answers to a token refresh, where the account or its session has
    // ended since the sign-in.
    QTest::newRow("revoked refresh token") << true << 400 << authError("TOKEN_EXPIRED") << "user-token-expired";
    QTest::newRow("deleted account on refresh") << true << 400 << authError("USER_NOT_FOUND") << "user-not-found";
    // With an empty body there is no message to look up, so the HTTP status 429 alone has to give
    // the code.
    QTest::newRow("rate limited without a message") << true << 429 << QByteArray() << "too-many-requests";
    // Messages that the client doesn't know, and bodies that aren't JSON as in the next row, fall
    // back to internal-error.
    QTest::newRow("unknown message") << true << 400 << authError("SOMETHING_NEW") << "internal-error";
    QTest::newRow("not JSON") << true << 502 << QByteArray("<html>Bad gateway</html>") << "internal-error";
    // Without an answer the status is 0 and the body empty, so reached has to be looked at before
    // either of them.
    QTest::newRow("no answer") << false << 0 << QByteArray() << "network-request-failed";
}

void FirebaseRestTest::authErrors()
{
    QFETCH(bool, reached);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    // The helper marks the reply as reached, so the row's own value must be set after it.
    firebase::RestReply reply = answered(status, body);
    reply.reached = reached;
    QCOMPARE(firebase::authErrorOf(reply).code(), code);
}

void FirebaseRestTest::callableAnswers_data()
{
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QVariantMap>("result");

    // An empty code marks a row that must succeed. The expected map is what stands inside
    // "result", without the envelope around it.
    QTest::newRow("result") << true << 200 << QByteArray(R"({"result":{"url":"https://example.com/x"}})") << QString()
                            << QString() << QVariantMap{{"url", "https://example.com/x"}};
    // A function that returns nothing sends null. That counts as success with an empty map, unlike
    // a body that has no "result" key at all.
    QTest::newRow("null result") << true << 200 << QByteArray(R"({"result":null})") << QString() << QString()
                                 << QVariantMap();
    // The status is put in lower case with hyphens for underscores: FAILED_PRECONDITION becomes
    // failed-precondition. The message reaches the caller unchanged.
    QTest::newRow("error with status")
        << true << 400 << QByteArray(R"({"error":{"status":"FAILED_PRECONDITION","message":"Pas de compte."}})")
        << "failed-precondition"
        << "Pas de compte." << QVariantMap();
    QTest::newRow("error with two-word status")
        << true << 504 << QByteArray(R"({"error":{"status":"DEADLINE_EXCEEDED","message":"Expiré."}})")
        << "deadline-exceeded"
        << "Expiré." << QVariantMap();
    // A status outside the known set becomes internal, but the message of the function is still
    // kept.
    QTest::newRow("unknown status") << true << 500 << QByteArray(R"({"error":{"status":"WEIRD","message":"m"}})")
                                    << "internal"
                                    << "m" << QVariantMap();
    // The body is plain text, so both code and message come from the HTTP status: 404 gives
    // not-found and "HTTP 404".
    QTest::newRow("missing function") << true << 404 << QByteArray("Function us-central1-x does not exist")
                                      << "not-found"
                                      << "HTTP 404" << QVariantMap();
    // HTTP 200 is not enough for success: the body must have a "result", and in the next row that
    // result must not be an array.
    QTest::newRow("answer without result")
        << true << 200 << QByteArray(R"({"data":{}})") << "internal"
        << "The function sent an answer that is not a callable result" << QVariantMap();
    QTest::newRow("result that is no map") << true << 200 << QByteArray(R"({"result":[1,2]})") << "internal"
                                           << "The function's result is not a map" << QVariantMap();
    QTest::newRow("no answer") << false << 0 << QByteArray() << "unavailable"
                               << "" << QVariantMap();
}

void FirebaseRestTest::callableAnswers()
{
    QFETCH(bool, reached);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QVariantMap, result);
    firebase::RestReply reply = answered(status, body);
    reply.reached = reached;
    // Both outcomes go through the same block. A row that should fail has an empty expected map,
    // so an empty map returned by mistake would pass the comparison; the check on code after it
    // catches that. A row that should succeed but throws fails in the handler, where its empty
    // code is compared with the real one.
    try {
        QCOMPARE(firebase::callableResultOf(reply), result);
        QVERIFY2(code.isEmpty(), "the answer must fail");
    } catch (const functions::FunctionError &error) {
        QCOMPARE(error.code(), code);
        // The text for an unreachable service is not fixed by the table, so only its code is
        // compared.
        if (reached)
            QCOMPARE(error.message(), message);
    }
}

void FirebaseRestTest::init()
{
    // A skip inside init() also skips the test function about to run. The _data functions have
    // already run by then, so they must work without any emulator variable.
    if (!firebase_services::cloudBackend())
        QSKIP("needs the Auth emulator (ctest -L firebase)");
    // Several tests create the same owner address, and accounts outlive a test in the emulator.
    // Without this the second creation would be refused.
    firebase_services::TestAccounts::reset();
}

void FirebaseRestTest::signInNormalisesTheEmail()
{
    // The database and the clock can be left empty because create() uses them only for the
    // embedded accounts, and init() has ruled those out.
    auto accounts = firebase_services::TestAccounts::create({}, {});
    const QString uid = accounts->createAccount(kOwnerEmail, kOwnerPassword);
    firebase::FirebaseAuthBackend backend(firebase_services::authEndpoints());
    // The sign-in time may lie up to a minute outside the test's own times, so that rounding or a
    // small clock difference doesn't fail the check.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-60);
    const auth::TokenGrant grant =
        test::await(backend.signInWithPassword(QStringLiteral("  Owner@Example.COM "), kOwnerPassword));
    QCOMPARE(grant.uid, uid);
    QVERIFY(grant.expiresInSeconds > 0);
    const auth::User user = test::await(backend.lookup(grant.idToken));
    QCOMPARE(user.email, kOwnerEmail);
    QCOMPARE(user.providerIds, QStringList{QStringLiteral("password")});
    QVERIFY(user.lastSignInTime >= before && user.lastSignInTime <= QDateTime::currentDateTimeUtc().addSecs(60));
    // QDateTime compares instants, so the range check above would also pass for a local time. The
    // time specification needs its own check.
    QCOMPARE(user.lastSignInTime.timeSpec(), Qt::UTC);
    QCOMPARE(test::await(backend.refresh(grant.refreshToken)).uid, uid);
}

void FirebaseRestTest::passwordResetEmailReachesTheService()
{
    auto accounts = firebase_services::TestAccounts::create({}, {});
    accounts->createAccount(kOwnerEmail, kOwnerPassword);
    firebase::FirebaseAuthBackend backend(firebase_services::authEndpoints());
    // An unknown address must be reported to the caller, and must not produce a code for the owner
    // either.
    QCOMPARE(authFailure(backend.sendPasswordResetEmail(QStringLiteral("nobody@example.com"))),
             QStringLiteral("user-not-found"));
    QVERIFY(firebase_services::TestAccounts::passwordResetCodes(kOwnerEmail).isEmpty());

    // The code is looked up below by the lower-case address with an exact comparison, so this also
    // shows under which spelling the request was handled.
    test::await(backend.sendPasswordResetEmail(QStringLiteral("Owner@Example.com")));
    const QStringList codes = firebase_services::TestAccounts::passwordResetCodes(kOwnerEmail);
    QCOMPARE(codes.size(), 1);
    accounts->confirmPasswordReset(codes.first(), QStringLiteral("Another-Secret-9"));
    // Using the code must both end the old password and start the new one, hence the two sign-ins.
    QCOMPARE(authFailure(backend.signInWithPassword(kOwnerEmail, kOwnerPassword)), QStringLiteral("wrong-password"));
    QCOMPARE(authFailure(backend.signInWithPassword(kOwnerEmail, QStringLiteral("Another-Secret-9"))), QString());
}

void FirebaseRestTest::recentSignInFollowsTheTokensSignInTime()
{
    auto accounts = firebase_services::TestAccounts::create({}, {});
    accounts->createAccount(kOwnerEmail, kOwnerPassword);
    // The lambda copies the shared pointer, not the time, so assigning to *now later moves the
    // backend's clock without any waiting.
    auto now = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
    firebase::FirebaseAuthBackend backend(firebase_services::authEndpoints(), [now] { return *now; });
    const auth::TokenGrant grant = test::await(backend.signInWithPassword(kOwnerEmail, kOwnerPassword));
    QCOMPARE(authFailure(backend.checkRecentSignIn(grant.idToken)), QString());

    // A refreshed token keeps the time of the sign-in it comes from.
    *now = now->addSecs(6 * 60);
    // The clock now stands 360 seconds after the start. The same check passed for the fresh token,
    // so the accepted age lies below that. Refreshing itself still works; only the check for a
    // recent sign-in refuses the new token.
    const auth::TokenGrant refreshed = test::await(backend.refresh(grant.refreshToken));
    QCOMPARE(authFailure(backend.checkRecentSignIn(refreshed.idToken)), QStringLiteral("requires-recent-login"));
    // A token that can't be read gets a different code from one that is merely old.
    QCOMPARE(authFailure(backend.checkRecentSignIn(QStringLiteral("not-a-token"))),
             QStringLiteral("invalid-user-token"));
}

void FirebaseRestTest::unreachableServiceIsANetworkFailure()
{
    // Port 9 (discard) has no listener here: the connection is refused at once.
    firebase::FirebaseAuthBackend backend({QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9"),
                                           QStringLiteral("fake-api-key"), firebase_services::projectId()});
    // Sign-in and refresh use different endpoints, and both point at the dead port, so each path
    // has to report the failure by itself.
    QCOMPARE(authFailure(backend.signInWithPassword(kOwnerEmail, kOwnerPassword)),
             QStringLiteral("network-request-failed"));
    QCOMPARE(authFailure(backend.refresh(QStringLiteral("token"))), QStringLiteral("network-request-failed"));
}

void FirebaseRestTest::removeByUrlTakesOnlyThisBucketsAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("code");
    // BASE stands in for the server's address, which the test puts in later. Calling address()
    // here would throw when the variable is unset, before init() has a chance to skip.
    const QString objects = QStringLiteral("BASE/v0/b/%1/o/").arg(firebase_services::storageBucket());
    // The encoded name decodes to "gallery/a b.jpg", the object the test uploads. This is the one
    // row that must delete it.
    QTest::newRow("download address") << objects + "gallery%2Fa%20b.jpg?alt=media&token=x" << QString();
    QTest::newRow("other host") << "https://example.com/v0/b/x/o/gallery%2Fa%20b.jpg"
                                << "invalid-url";
    QTest::newRow("other bucket") << "BASE/v0/b/other.appspot.com/o/gallery%2Fa%20b.jpg"
                                  << "invalid-url";
    // The address stops after "/o/", so the bucket matches but the object name is empty.
    QTest::newRow("no object") << objects << "invalid-url";
    // Host and bucket match here, and the name decodes to "gallery/../../x". It is the name that
    // is refused, hence invalid-argument and not invalid-url.
    QTest::newRow("encoded climb") << objects + "gallery%2F..%2F..%2Fx"
                                   << "invalid-argument";
    QTest::newRow("not an address") << "gallery/a b.jpg"
                                    << "invalid-url";
    QTest::newRow("empty") << ""
                           << "invalid-url";
}

void FirebaseRestTest::removeByUrlTakesOnlyThisBucketsAddresses()
{
    QFETCH(QString, url);
    QFETCH(QString, code);
    const auto store = firebase_services::testStorage({});
    QTemporaryFile local;
    QVERIFY(local.open());
    local.write("x");
    // Closing writes the buffered byte to disk, which putFile() needs because it gets only the
    // file's name. The file itself stays until local is destroyed.
    local.close();
    const QString path = QStringLiteral("gallery/a b.jpg");
    test::await(store->putFile(path, local.fileName()));
    // Rows without BASE, such as the other host or the bare path, are left as they are.
    url.replace(QLatin1String("BASE"), firebase_services::address("VELORA_STORAGE_SERVER"));

    QString failure;
    try {
        test::await(store->removeByUrl(url));
    } catch (const storage::StorageError &error) {
        failure = error.code();
    }
    QCOMPARE(failure, code);
    bool present = true;
    // Asking for the download address shows whether the object still exists. Only object-not-found
    // may mean that it is gone; another code fails the test.
    try {
        test::await(store->downloadUrl(path));
    } catch (const storage::StorageError &error) {
        QCOMPARE(error.code(), QStringLiteral("object-not-found"));
        present = false;
    }
    // The object must be gone exactly when the removal succeeded. A refused address must leave it
    // in place, so an error thrown after a deletion would be noticed.
    QCOMPARE(present, !code.isEmpty());
}

// Network replies need an application object with an event loop, which this macro creates without
// a GUI. The .moc include brings in the meta-object code of a class declared in a .cpp file.
QTEST_GUILESS_MAIN(FirebaseRestTest)
#include "firebase_rest_test.moc"
