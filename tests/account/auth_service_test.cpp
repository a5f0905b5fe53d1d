/*
 * Tests how AuthService::getUserModel() reads a profile: first from the database, then over HTTP
 * when that gives nothing, fails or takes too long. The service prints a line per step into
 * m_lines, and compareLines() checks the path taken against patterns. The HTTP side is either
 * WebInterface, which answers from the fixture's own documents and accounts, or a TestHttpServer
 * with an answer made up by the test. Other tests cover token refreshes and signing out, and the
 * last two call WebInterface without the service.
 */
#include "account/account_fixture.h"
#include "account/test_http_server.h"

#include "cloud/value_printer.h"
#include "support/await_task.h"

#include "services/auth_service.h"

#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/web_interface.h"
#include "platform/cloud/rest_json.h"
#include "platform/http/network_http_client.h"
#include "platform/json/json_reader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// The request paths and document names written out in the tests contain this id, so it cannot be
// changed here alone.
const QString kProjectId = QStringLiteral("demo-test");
const QString kEmbeddedBase = QStringLiteral("https://firestore.local");

// These are patterns: compareLines() puts the uid in place of {uid}, lineMatches() lets * stand
// for any text, and the tests fill %1 through arg().
const QString kSdkFetch = QStringLiteral("\U0001F50D AuthService: Fetching user model (SDK) for {uid}...");
const QString kSdkFound = QStringLiteral("\u2705 AuthService: User model found (SDK) for {uid}");
const QString kSdkFailed = QStringLiteral("\u26A0\uFE0F AuthService: SDK failed (*), trying REST fallback...");
const QString kRestFetch = QStringLiteral("\U0001F50D AuthService: Fetching user model (REST) for {uid}...");
const QString kRestFound = QStringLiteral("\u2705 AuthService: User model found (REST) for {uid}");
const QString kRestStatus = QStringLiteral("\u274C AuthService: REST failed with status %1");
const QString kRestError = QStringLiteral("\u274C AuthService: REST fallback error: *");

// Without createdAt the direct read finds the document but cannot make a record of it, which is
// how tests force the web read on a profile that exists.
ValueMap profile(bool withCreatedAt = true)
{
    ValueMap data{{QStringLiteral("email"), Value(AccountFixture::kEmail)},
                  {QStringLiteral("fullName"), Value("Amina Idrissi")},
                  {QStringLiteral("city"), Value("Rabat")},
                  {QStringLiteral("userType"), Value("owner")}};
    if (withCreatedAt)
        data.insert(QStringLiteral("createdAt"),
                    cloud::Timestamp::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC)));
    return data;
}

// "*" in an expected line matches any text.
bool lineMatches(const QString &expected, const QString &actual)
{
    // "a*b*c" gives the pieces a, b and c: the first has to open the line, the last has to close
    // it, and those between have to follow in order. Without an asterisk there is one piece, and
    // the line has to be equal.
    const QStringList pieces = expected.split(QLatin1Char('*'));
    if (pieces.size() == 1)
        return expected == actual;
    if (!actual.startsWith(pieces.first()) || !actual.endsWith(pieces.last()))
        return false;
    qsizetype from = pieces.first().size();
    // Taking the leftmost place for each middle piece is enough, as it leaves the most room for
    // the pieces after it.
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
        const qsizetype found = actual.indexOf(pieces[i], from);
        if (found < 0)
            return false;
        from = found + pieces[i].size();
    }
    // The last piece may not overlap what is already matched. "ab*bc" against "abc" passes both
    // end tests, but from is 2 and the last piece starts at 1, so it is no match.
    return from <= actual.size() - pieces.last().size();
}

QString describe(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Every row starts with a fresh fixture whose account is signed in and has no profile; a test that
// needs one seeds it.
class AuthServiceTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void loadsTheStoredProfile();
    void missingProfileOnTheEmbeddedBackend();
    void fallback_data();
    void fallback();
    void missingCreatedAtFallsBackWithNow();
    void slowDatabaseReadFallsBack();
    void embeddedDeploymentWithoutProjectId();
    void neverPrintsTheToken();
    void signedOutLoadStopsAtTheFallback();
    void ownRefreshDoesNotStartAnotherLoad();
    void signOutEndsTheSession();

    void webInterfaceAnswers_data();
    void webInterfaceAnswers();
    void webInterfaceFormDecodesBack();

private:
    std::unique_ptr<AuthService> service(std::shared_ptr<http::HttpClient> http, const QString &base,
                                         const QString &projectId = kProjectId);
    std::unique_ptr<AuthService> embeddedService();
    std::shared_ptr<embedded::WebInterface> webInterface() const;
    void compareLines(QStringList expected) const;

    std::unique_ptr<AccountFixture> m_fixture;
    QString m_uid;
    // Whatever the services of the running test printed, in order. init() empties it.
    QStringList m_lines;
};

void AuthServiceTest::init()
{
    m_fixture = std::make_unique<AccountFixture>();
    m_uid = m_fixture->createAccount();
    m_fixture->signIn();
    m_lines.clear();
}

void AuthServiceTest::cleanup()
{
    m_fixture.reset();
}

// Reads go through the observed database, so hangReads() works on this service. The log sink
// writes into this test object, which has to outlive the service.
std::unique_ptr<AuthService> AuthServiceTest::service(std::shared_ptr<http::HttpClient> http, const QString &base,
                                                      const QString &projectId)
{
    auto created = std::make_unique<AuthService>(m_fixture->auth(), m_fixture->database(), m_fixture->storage(),
                                                 std::move(http), base, projectId);
    created->setLogSink([this](const QString &line) { m_lines.append(line); });
    return created;
}

// Built on the documents behind the observer: hangReads() stops the service's direct read, while
// the web read of the same profile still gets its answer.
std::shared_ptr<embedded::WebInterface> AuthServiceTest::webInterface() const
{
    return std::make_shared<embedded::WebInterface>(m_fixture->documents(), m_fixture->accounts(), kEmbeddedBase,
                                                    kProjectId);
}

std::unique_ptr<AuthService> AuthServiceTest::embeddedService()
{
    return service(webInterface(), kEmbeddedBase);
}

// A failed QVERIFY leaves this method only; the test that called it is marked as failed but goes
// on with its next line.
void AuthServiceTest::compareLines(QStringList expected) const
{
    expected.replaceInStrings(QStringLiteral("{uid}"), m_uid);
    // The sizes are compared first, so that the index is valid in both lists. The loop ends at the
    // first line that differs.
    bool same = expected.size() == m_lines.size();
    for (qsizetype i = 0; same && i < expected.size(); ++i)
        same = lineMatches(expected[i], m_lines[i]);
    // QVERIFY would say no more than that same is false, so both lists are printed first.
    if (!same)
        qWarning("printed:\n%s\nexpected:\n%s", qPrintable(describe(m_lines)), qPrintable(describe(expected)));
    QVERIFY(same);
}

// The record comes from the database, and the absence of any REST line shows that no web read was
// made.
void AuthServiceTest::loadsTheStoredProfile()
{
    m_fixture->seed(QStringLiteral("users/") + m_uid, profile());
    const auto loaded = test::await(embeddedService()->getUserModel(m_uid));
    QVERIFY(loaded);
    QCOMPARE(loaded->id, m_uid);
    QCOMPARE(loaded->fullName, QStringLiteral("Amina Idrissi"));
    QCOMPARE(loaded->userType, UserType::owner);
    compareLines({kSdkFetch, kSdkFound});
}

// A missing document is no failure of the direct read, so the line about a failed SDK is absent
// and the web read follows at once. It finds nothing either and reports 404 with the body.
void AuthServiceTest::missingProfileOnTheEmbeddedBackend()
{
    const auto loaded = test::await(embeddedService()->getUserModel(m_uid));
    QVERIFY(!loaded);
    compareLines({kSdkFetch, kRestFetch, kRestStatus.arg(404), QStringLiteral("   Body: *NOT_FOUND*")});
}

// No profile is seeded for these rows, so the direct read finds nothing and each row is decided by
// the answer of the HTTP server. The rows are made before init() sets m_uid, which is why the
// lines keep {uid} until they are compared.
void AuthServiceTest::fallback_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("profileExpected");
    QTest::addColumn<QStringList>("lines");

    // The name ends in another id than the account's, while the test expects m_uid in the record:
    // the id comes from the caller, not from the answer. An arrayValue without values is the REST
    // form of an empty list.
    const QByteArray fields = R"({"name": "projects/demo-test/databases/(default)/documents/users/u", "fields": {
        "email": {"stringValue": "owner@example.com"}, "fullName": {"stringValue": "Amina"},
        "userType": {"stringValue": "owner"}, "favorites": {"arrayValue": {}},
        "createdAt": {"timestampValue": "2024-03-01T09:30:00Z"}}})";
    QTest::newRow("200 with fields") << 200 << fields << 0 << true << QStringList{kSdkFetch, kRestFetch, kRestFound};
    // An answer without usable fields counts as no profile and is not an error, so no further line
    // is printed.
    QTest::newRow("200 without fields") << 200 << QByteArray(R"({"name": "x"})") << 0 << false
                                        << QStringList{kSdkFetch, kRestFetch};
    QTest::newRow("200 with null fields")
        << 200 << QByteArray(R"({"fields": null})") << 0 << false << QStringList{kSdkFetch, kRestFetch};
    const QByteArray notFound = R"({"error": {"code": 404, "status": "NOT_FOUND"}})";
    QTest::newRow("404") << 404 << notFound << 0 << false
                         << QStringList{kSdkFetch, kRestFetch, kRestStatus.arg(404),
                                        QStringLiteral("   Body: ") + QString::fromUtf8(notFound)};
    // The literal is split after \xa9 because a hex escape takes in all hex digits that follow,
    // and the f and a of "faillant" are hex digits.
    QTest::newRow("500 with a text body")
        << 500
        << QByteArray("upstream d\xc3\xa9"
                      "faillant")
        << 0 << false
        << QStringList{kSdkFetch, kRestFetch, kRestStatus.arg(500), QStringLiteral("   Body: upstream défaillant")};
    QTest::newRow("garbage") << 200 << QByteArray("{not json") << 0 << false
                             << QStringList{kSdkFetch, kRestFetch, kRestError};
    QTest::newRow("JSON list") << 200 << QByteArray("[1, 2]") << 0 << false
                               << QStringList{kSdkFetch, kRestFetch, kRestError};
    QTest::newRow("typed value not an object") << 200 << QByteArray(R"({"fields": {"email": "x"}})") << 0 << false
                                               << QStringList{kSdkFetch, kRestFetch, kRestError};
    // The found line is printed before the fields are turned into a record, so this row has both
    // the found line and the error line.
    QTest::newRow("wrong type for the record")
        << 200 << QByteArray(R"({"fields": {"email": {"integerValue": "3"}}})") << 0 << false
        << QStringList{kSdkFetch, kRestFetch, kRestFound, kRestError};
    // The answer takes 3000 ms, while the test sets the limit for the web read to 300 ms.
    QTest::newRow("slower than the limit")
        << 200 << fields << 3000 << false
        << QStringList{kSdkFetch, kRestFetch, QStringLiteral("\u274C AuthService: REST fallback error: *timed out*")};
}

void AuthServiceTest::fallback()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(bool, profileExpected);
    QFETCH(QStringList, lines);

    TestHttpServer server;
    // The handler refers to the row's variables, which are declared before the server and so
    // outlive it.
    server.setHandler([&](const TestHttpServer::Request &) { return TestHttpServer::Answer{status, body, delayMs}; });
    auto auth = service(std::make_shared<http::NetworkHttpClient>(), server.base());
    auth->setTimeLimits(AuthService::kDirectReadLimit, std::chrono::milliseconds(300));

    const auto loaded = test::await(auth->getUserModel(m_uid));
    compareLines(lines);
    QCOMPARE(bool(loaded), profileExpected);
    if (loaded) {
        QCOMPARE(loaded->id, m_uid);
        QCOMPARE(loaded->fullName, QStringLiteral("Amina"));
        QCOMPARE(loaded->userType, UserType::owner);
        QCOMPARE(loaded->createdAt.toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC));
    }

    // One request in every row, also after an error status or a timeout: the service does not try
    // again.
    QCOMPARE(server.requests().size(), 1);
    const TestHttpServer::Request request = server.requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/v1/projects/demo-test/databases/(default)/documents/users/") + m_uid.toUtf8());
    const QByteArray authorization = request.headers.value("authorization");
    // The prefix "Bearer " has seven characters, which the mid(7) below cuts off to get the token.
    QVERIFY(authorization.startsWith("Bearer "));
    // The freshly refreshed ID token of the signed-in account.
    QCOMPARE(m_fixture->accounts()->lookup(QString::fromUtf8(authorization.mid(7))).uid, m_uid);
}

// The two readers differ here: the direct read refuses a profile without createdAt, after it has
// printed that it found it, and the web read fills in the current time.
void AuthServiceTest::missingCreatedAtFallsBackWithNow()
{
    m_fixture->seed(QStringLiteral("users/") + m_uid, profile(false));
    const cloud::Timestamp before = cloud::Timestamp::now();
    const auto loaded = test::await(embeddedService()->getUserModel(m_uid));
    const cloud::Timestamp after = cloud::Timestamp::now();
    compareLines({kSdkFetch, kSdkFound, kSdkFailed, kRestFetch, kRestFound});
    QVERIFY(m_lines[2].contains(QStringLiteral("createdAt")));
    QVERIFY(loaded);
    QCOMPARE(loaded->fullName, QStringLiteral("Amina Idrissi"));
    // The exact time cannot be known, so it has to lie between two readings taken around the call.
    QVERIFY(before <= loaded->createdAt && loaded->createdAt <= after);
}

// The direct read hangs and is given up after 100 ms. The web read then finds the same stored
// profile, which the city confirms.
void AuthServiceTest::slowDatabaseReadFallsBack()
{
    m_fixture->seed(QStringLiteral("users/") + m_uid, profile());
    m_fixture->hangReads(QStringLiteral("users/"));
    auto auth = embeddedService();
    auth->setTimeLimits(std::chrono::milliseconds(100), AuthService::kWebReadLimit);
    const auto loaded = test::await(auth->getUserModel(m_uid));
    compareLines(
        {kSdkFetch,
         QStringLiteral("\u26A0\uFE0F AuthService: SDK failed (*longer than 100 ms*), trying REST fallback..."),
         kRestFetch, kRestFound});
    QVERIFY(loaded);
    QCOMPARE(loaded->city, QStringLiteral("Rabat"));
}

// The service and the web interface get the same empty project id. The profile lacks createdAt, so
// the load depends on the web read, and it succeeds only if the interface accepts the address the
// service builds.
void AuthServiceTest::embeddedDeploymentWithoutProjectId()
{
    m_fixture->seed(QStringLiteral("users/") + m_uid, profile(false));
    auto web = std::make_shared<embedded::WebInterface>(m_fixture->documents(), m_fixture->accounts(), kEmbeddedBase,
                                                        QString());
    const auto loaded = test::await(service(web, kEmbeddedBase, QString())->getUserModel(m_uid));
    compareLines({kSdkFetch, kSdkFound, kSdkFailed, kRestFetch, kRestFound});
    QVERIFY(loaded);
}

void AuthServiceTest::neverPrintsTheToken()
{
    // A server that echoes the credentials it was sent.
    TestHttpServer server;
    QByteArray token;
    // Keeps the token that arrived, so the test can look for exactly this text in the log
    // afterwards.
    server.setHandler([&](const TestHttpServer::Request &request) {
        token = request.headers.value("authorization").mid(7);
        return TestHttpServer::Answer{403, "{\"error\": \"bad token " + token + "\"}", 0};
    });
    const auto loaded =
        test::await(service(std::make_shared<http::NetworkHttpClient>(), server.base())->getUserModel(m_uid));
    QVERIFY(!loaded);
    // Makes sure that a token was sent at all; without one the server would have nothing to echo
    // and the test would prove nothing.
    QVERIFY(!token.isEmpty());
    compareLines(
        {kSdkFetch, kRestFetch, kRestStatus.arg(403), QStringLiteral("   Body: {\"error\": \"bad token [hidden]\"}")});
    QVERIFY(!describe(m_lines).contains(QString::fromUtf8(token)));
}

// There is no profile to find and, without a session, no token for a web read, so the load ends
// after its first line with no error.
void AuthServiceTest::signedOutLoadStopsAtTheFallback()
{
    test::await(m_fixture->auth().signOut());
    const auto loaded = test::await(embeddedService()->getUserModel(m_uid));
    QVERIFY(!loaded);
    compareLines({kSdkFetch});
}

// Were a load's own token refresh taken for a change of the account, each load could start the
// next one. The test counts loads to show that a sign-in and a foreign refresh cause one each.
void AuthServiceTest::ownRefreshDoesNotStartAnotherLoad()
{
    // Starts signed out, so that the sign-in below is the change that leads to the first load.
    test::await(m_fixture->auth().signOut());
    m_fixture->seed(QStringLiteral("users/") + m_uid, profile());
    auto auth = embeddedService();

    // What the profile cell does: a load on each delivery, unless the service caused it.
    int loads = 0;
    // Keeps the tasks so that their completion can be checked later.
    std::vector<QCoro::Task<std::optional<UserModel>>> running;
    // True for an empty list too, which is why the waits below also ask for the number of loads.
    const auto allDone = [&running] {
        return std::all_of(running.begin(), running.end(), [](const auto &task) { return task.isReady(); });
    };
    // Declared after the service and the counters its callback uses, so it is destroyed before
    // them.
    Subscription changes = m_fixture->auth().idTokenChanges().listen([&](const std::optional<auth::User> &user) {
        // Asked on every delivery, before the test for a user, so the service sees each one,
        // including those without a user.
        const bool own = auth->takeOwnRefresh(user);
        if (!user || own)
            return;
        ++loads;
        running.push_back(auth->getUserModel(user->uid));
    });

    m_fixture->signIn();
    QTRY_VERIFY(loads == 1 && allDone());
    // Gives an unwanted further load time to begin before the count is checked again.
    QTest::qWait(200);
    QCOMPARE(loads, 1);

    // A refresh of someone else counts as a change of the account.
    test::await(m_fixture->auth().idToken(true));
    QTRY_VERIFY(loads == 2 && allDone());
    QTest::qWait(200);
    QCOMPARE(loads, 2);
}

void AuthServiceTest::signOutEndsTheSession()
{
    test::await(embeddedService()->signOut());
    QVERIFY(!m_fixture->auth().currentUser());
}

void AuthServiceTest::webInterfaceAnswers_data()
{
    QTest::addColumn<QString>("credentials"); // none, malformed, unknown, expired, valid
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorStatus");

    // The rows are made before init() sets m_uid, so the test puts the uid in place of {uid}
    // later.
    const QString stored = QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users/{uid}");
    QTest::newRow("found") << "valid" << stored << 200 << QString();
    // The account reads its own profile only, as the database's rules allow.
    QTest::newRow("another account's profile")
        << "valid" << QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users/other") << 403
        << "PERMISSION_DENIED";
    // Gets the same answer as the existing profile of another account, so the reply does not tell
    // which of the two it is.
    QTest::newRow("a profile that does not exist")
        << "valid" << QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users/nobody") << 403
        << "PERMISSION_DENIED";
    QTest::newRow("another salon") << "valid"
                                   << QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/salons/s2")
                                   << 403 << "PERMISSION_DENIED";
    QTest::newRow("below the own profile")
        << "valid" << QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users/{uid}/private/x")
        << 403 << "PERMISSION_DENIED";
    QTest::newRow("other project") << "valid"
                                   << QStringLiteral("/v1/projects/other/databases/(default)/documents/users/{uid}")
                                   << 404 << "NOT_FOUND";
    // A path with an odd number of parts after documents names a collection, which cannot be read
    // as a document.
    QTest::newRow("collection path") << "valid"
                                     << QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users")
                                     << 400 << "INVALID_ARGUMENT";
    // The encoded slash belongs to the id and must not split it. Decoded too early, the path would
    // be users/a/b, a collection, and the answer 400 as in the row above.
    QTest::newRow("encoded slash") << "valid"
                                   << QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users/a%2Fb")
                                   << 404 << "NOT_FOUND";
    QTest::newRow("no credentials") << "none" << stored << 401 << "UNAUTHENTICATED";
    QTest::newRow("not a bearer token") << "malformed" << stored << 401 << "UNAUTHENTICATED";
    QTest::newRow("unknown token") << "unknown" << stored << 401 << "UNAUTHENTICATED";
    QTest::newRow("expired token") << "expired" << stored << 401 << "UNAUTHENTICATED";
}

void AuthServiceTest::webInterfaceAnswers()
{
    QFETCH(QString, credentials);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, errorStatus);

    // The documents of the refused rows exist, apart from the one named as missing, so their 403
    // comes from the rules and not from an empty store.
    m_fixture->seed(QStringLiteral("users/") + m_uid, profile());
    m_fixture->seed(QStringLiteral("users/other"), ValueMap{{QStringLiteral("email"), Value("b@example.com")}});
    m_fixture->seed(QStringLiteral("salons/s2"), ValueMap{{QStringLiteral("ownerId"), Value("other")}});
    m_fixture->seed(QStringLiteral("users/%1/private/x").arg(m_uid), ValueMap{{QStringLiteral("k"), Value(1)}});
    const QString token = test::await(m_fixture->auth().idToken(false));
    http::HttpHeaders headers;
    // "malformed" sends the token without the word Bearer, "none" sends no header, and "valid" and
    // "expired" send the same correct header; the clock makes the difference between those two.
    if (credentials == QLatin1String("malformed"))
        headers.append(std::make_pair(QByteArray("Authorization"), token.toUtf8()));
    else if (credentials == QLatin1String("unknown"))
        headers.append(std::make_pair(QByteArray("Authorization"), QByteArray("Bearer not-a-token")));
    else if (credentials != QLatin1String("none"))
        headers.append(std::make_pair(QByteArray("Authorization"), "Bearer " + token.toUtf8()));
    // The token was fetched above, before the clock moves, so it is this old token that is sent,
    // one second past its lifetime.
    if (credentials == QLatin1String("expired"))
        m_fixture->advance(embedded::AuthAccounts::IdTokenLifetimeSeconds + 1);

    path.replace(QStringLiteral("{uid}"), m_uid);
    // StrictMode takes the address as it is written and does not repair it, so a mistake in a row
    // shows up as an invalid address.
    const QUrl url(kEmbeddedBase + path, QUrl::StrictMode);
    const http::HttpReply reply = test::await(webInterface()->get(url, headers, std::chrono::seconds(10)));
    QCOMPARE(reply.status, status);
    const QJsonObject body = QJsonDocument::fromJson(reply.body.toUtf8()).object();
    if (status == 200) {
        QCOMPARE(body.value(QStringLiteral("name")).toString(),
                 QStringLiteral("projects/demo-test/databases/(default)/documents/users/") + m_uid);
        QCOMPARE(body.value(QStringLiteral("fields")).toObject().value(QStringLiteral("city")).toObject(),
                 QJsonObject({{QStringLiteral("stringValue"), QStringLiteral("Rabat")}}));
    } else {
        // The error body repeats the HTTP status as code and names it as text; both have to agree
        // with the row.
        const QJsonObject error = body.value(QStringLiteral("error")).toObject();
        QCOMPARE(error.value(QStringLiteral("code")).toInt(), status);
        QCOMPARE(error.value(QStringLiteral("status")).toString(), errorStatus);
    }
}

void AuthServiceTest::webInterfaceFormDecodesBack()
{
    // One field per kind of value, with cases that are easily lost on the way: a whole number
    // stored as a real, empty maps, a time with microseconds (2024-03-01 09:30:00.123456 UTC) and
    // bytes that begin with a zero, whose length is therefore given. The cast before the shift is
    // needed because an int is too narrow for 60 places.
    const ValueMap stored{
        {QStringLiteral("text"), Value("Amina")},
        {QStringLiteral("flag"), Value(true)},
        {QStringLiteral("count"), Value(qint64(1) << 60)},
        {QStringLiteral("price"), Value(12.5)},
        {QStringLiteral("wholeReal"), Value(3.0)},
        {QStringLiteral("nothing"), Value()},
        {QStringLiteral("at"), Value(cloud::Timestamp::fromMicros(1709285400123456))},
        {QStringLiteral("list"), Value(ValueList{Value("a"), Value(2), Value(ValueMap{})})},
        {QStringLiteral("map"),
         Value(ValueMap{{QStringLiteral("inner"), Value(ValueMap{})}, {QStringLiteral("n"), Value(1)}})},
        {QStringLiteral("reference"), Value::reference(QStringLiteral("salons/s1"))},
        {QStringLiteral("point"), Value(cloud::GeoPoint{34.0, -6.8})},
        {QStringLiteral("bytes"), Value::bytes(QByteArray("\x00\x01", 2))},
    };
    m_fixture->seed(QStringLiteral("users/") + m_uid, stored);
    const QString token = test::await(m_fixture->auth().idToken(false));
    const http::HttpReply reply = test::await(webInterface()->get(
        QUrl(kEmbeddedBase + QStringLiteral("/v1/projects/demo-test/databases/(default)/documents/users/") + m_uid),
        http::HttpHeaders{std::make_pair(QByteArray("Authorization"), "Bearer " + token.toUtf8())},
        std::chrono::seconds(10)));
    QCOMPARE(reply.status, 200);
    const QJsonObject document = QJsonDocument::fromJson(reply.body.toUtf8()).object();
    QVERIFY(cloud::Timestamp::fromRfc3339(document.value(QStringLiteral("createTime")).toString()));
    QVERIFY(cloud::Timestamp::fromRfc3339(document.value(QStringLiteral("updateTime")).toString()));

    // A copy, because the parsed document is a temporary that is gone after this statement.
    const json::JsonValue fields = *json::parseJson(reply.body.toUtf8()).member(QStringLiteral("fields"));
    // With equal sizes and every stored key looked up below, the answer can hold no additional
    // field.
    QCOMPARE(fields.members().size(), stored.size());
    for (const auto &[key, value] : stored) {
        const Value decoded = cloud::rest_json::decodeValueLeniently(*fields.member(key), key);
        // The lenient decoder is expected to give an empty value for references, points and bytes;
        // the other kinds have to come back equal to what was stored.
        const bool unread = value.type() == Value::Type::Reference || value.type() == Value::Type::GeoPoint
            || value.type() == Value::Type::Bytes;
        QCOMPARE(decoded, unread ? Value() : value);
    }
}

// Runs the tests with an event loop but no GUI, which the awaits, timers and HTTP calls need. The
// moc include below is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(AuthServiceTest)
#include "auth_service_test.moc"
