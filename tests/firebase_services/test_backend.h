/*
 * Gives the suites one set of factories and fixtures whose results behave alike on either backend.
 * The choice is read from the environment on each call, so it must not change while a suite runs.
 * On the cloud side the fixtures administer the emulators through the blocking request(), mostly
 * checked by expectOk(), which turns a failed answer into an exception. Calls that belong to the
 * clients themselves go through those clients and are awaited.
 */
#pragma once

// Chooses the backend the platform suites run against: the embedded one, or the Firebase one
// on the emulators when VELORA_TEST_BACKEND=firebase (set by the firebase-labelled tests,
// with the emulators' addresses). Header-only, so that the suites need no extra library.

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/firebase/firebase_auth_backend.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/functions/embedded/local_functions.h"
#include "platform/functions/firebase/callable_functions_backend.h"
#include "platform/storage/embedded/local_storage.h"
#include "platform/storage/firebase/firebase_storage_backend.h"

#include "support/await_task.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace firebase_services {

inline bool cloudBackend()
{
    // Only the exact value "firebase" selects the emulators; an unset variable or another value
    // means the embedded backend.
    return qEnvironmentVariable("VELORA_TEST_BACKEND") == QLatin1String("firebase");
}

inline QString projectId()
{
    // The Firebase emulators treat project names that start with "demo-" as having no real
    // resources behind them.
    return qEnvironmentVariable("VELORA_TEST_PROJECT", QStringLiteral("demo-velora"));
}

// "http://127.0.0.1:PORT" of an emulator or test server named by an environment variable.
inline QString address(const char *variable)
{
    const QString hostPort = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as missing too. Throwing here names the variable,
    // instead of letting a later request fail on an address without a host.
    if (hostPort.isEmpty())
        throw std::runtime_error(std::string(variable) + " is not set");
    return QStringLiteral("http://") + hostPort;
}

// A status of 0 means that no HTTP answer came. json() gives an empty object for a body that isn't
// a JSON object, so reading a field from it yields an empty value and no error.
struct Answer
{
    int status = 0;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// A blocking request for the fixtures' administration of the emulators.
inline Answer request(const QByteArray &verb, const QString &url, const QJsonObject &body = {}, bool owner = false)
{
    // One manager is made on the first call and then kept for the life of the process, so
    // connections can be reused between requests.
    static QNetworkAccessManager *network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The emulators accept this fixed token as administrator rights, which creating or changing
    // accounts directly needs.
    if (owner)
        request.setRawHeader("Authorization", "Bearer owner");
    // An empty object sends no body at all, not "{}".
    const QByteArray payload = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    std::unique_ptr<QNetworkReply> reply(network->sendCustomRequest(request, verb, payload));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A server that doesn't answer holds the test up for 30 seconds at most. The status then stays
    // 0 if none has arrived, which expectOk() rejects. The loop is the timer's context, so a timer
    // still pending when the function returns goes with it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    return answer;
}

inline QJsonObject expectOk(const Answer &answer, const char *what)
{
    // Anything outside 200 to 299 throws, including the 0 of an unanswered request. The body goes
    // into the message because the emulators explain the failure there.
    if (answer.status < 200 || answer.status >= 300)
        throw std::runtime_error(std::string(what) + ": HTTP " + std::to_string(answer.status) + " "
                                 + answer.body.toStdString());
    return answer.json();
}

// ---- Authentication ---------------------------------------------------------------------

inline firebase::FirebaseAuthBackend::Endpoints authEndpoints()
{
    // The Auth emulator serves both services at one address and takes the real host name as the
    // first part of the path. It doesn't check the API key, but the clients have to send one.
    const QString base = address("VELORA_AUTH_EMULATOR");
    return {base + QStringLiteral("/identitytoolkit.googleapis.com"),
            base + QStringLiteral("/securetoken.googleapis.com"), QStringLiteral("fake-api-key"), projectId()};
}

// The accounts of the suite's server with the administration the tests need: the embedded
// accounts, or the Auth emulator's through its administration endpoints.
class TestAccounts
{
public:
    // Sets exactly one of m_cloud and m_embedded, and the other methods choose their path by which
    // one is set. The database and the clock are used only by the embedded accounts; with the
    // emulator they are dropped, so callers may pass empty ones.
    static std::shared_ptr<TestAccounts> create(std::shared_ptr<embedded::SqliteDatabase> database, NowFunction clock)
    {
        auto accounts = std::make_shared<TestAccounts>();
        if (cloudBackend())
            accounts->m_cloud = std::make_shared<firebase::FirebaseAuthBackend>(authEndpoints());
        else
            accounts->m_embedded = std::make_shared<embedded::AuthAccounts>(std::move(database), std::move(clock));
        return accounts;
    }

    // Removes every account of the emulator's project; nothing to do for the embedded ones,
    // which live in each test's own file.
    static void reset()
    {
        if (cloudBackend())
            expectOk(request("DELETE",
                             address("VELORA_AUTH_EMULATOR")
                                 + QStringLiteral("/emulator/v1/projects/%1/accounts").arg(projectId())),
                     "clear the emulator's accounts");
    }

    // The cloud object itself is handed out, whereas each embedded call makes a new wrapper around
    // the same accounts. Either way the backend sees the accounts created through this fixture.
    std::shared_ptr<auth::AuthBackend> backend() const
    {
        if (m_cloud)
            return m_cloud;
        return std::make_shared<embedded::EmbeddedAuthBackend>(m_embedded);
    }

    QString createAccount(const QString &email, const QString &password)
    {
        if (m_embedded)
            return m_embedded->createAccount(email, password);
        const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
        // The emulator returns the new account's uid as localId. If the field were absent, the
        // result would be an empty string.
        return expectOk(request("POST", admin(QStringLiteral("accounts")), body, true), "create an account")
            .value(QStringLiteral("localId"))
            .toString();
    }

    void setDisabled(const QString &uid, bool disabled)
    {
        if (m_embedded)
            return m_embedded->setDisabled(uid, disabled);
        // The request carries just the account's id and the field to change, so other properties
        // are left alone.
        update(QJsonObject{{QStringLiteral("localId"), uid}, {QStringLiteral("disableUser"), disabled}});
    }

    void deleteAccount(const QString &uid)
    {
        if (m_embedded)
            return m_embedded->deleteAccount(uid);
        expectOk(request("POST", admin(QStringLiteral("accounts:delete")),
                         QJsonObject{{QStringLiteral("localId"), uid}}, true),
                 "delete an account");
    }

    void linkPhone(const QString &uid, const QString &phoneNumber)
    {
        if (m_embedded)
            return m_embedded->linkPhone(uid, phoneNumber);
        update(QJsonObject{{QStringLiteral("localId"), uid}, {QStringLiteral("phoneNumber"), phoneNumber}});
    }

    void sendPasswordReset(const QString &email)
    {
        if (m_embedded)
            return m_embedded->sendPasswordReset(email);
        // The emulator has no separate administration call for this here, so the mail is requested
        // through the client and waited for.
        test::await(m_cloud->sendPasswordResetEmail(email));
    }

    void confirmPasswordReset(const QString &code, const QString &newPassword)
    {
        if (m_embedded)
            return m_embedded->confirmPasswordReset(code, newPassword);
        const QJsonObject body{{QStringLiteral("oobCode"), code}, {QStringLiteral("newPassword"), newPassword}};
        const Answer answer =
            request("POST",
                    address("VELORA_AUTH_EMULATOR")
                        + QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:resetPassword?key=fake-api-key"),
                    body);
        // A refused code is reported as an AuthError, which tests can catch by its code, and not
        // as the runtime_error that expectOk() would throw. The emulator's answer becomes the
        // message. This request goes out without administrator rights, as a user's would.
        if (answer.status != 200)
            throw auth::AuthError(QStringLiteral("invalid-action-code"), QString::fromUtf8(answer.body));
    }

    // The password-reset codes the emulator would have sent, oldest first.
    static QStringList passwordResetCodes(const QString &email)
    {
        // This always asks the emulator, whichever backend is chosen, so it needs
        // VELORA_AUTH_EMULATOR to be set.
        const QJsonObject answer =
            expectOk(request("GET",
                             address("VELORA_AUTH_EMULATOR")
                                 + QStringLiteral("/emulator/v1/projects/%1/oobCodes").arg(projectId())),
                     "list the emulator's codes");
        QStringList codes;
        for (const QJsonValue &entry : answer.value(QStringLiteral("oobCodes")).toArray()) {
            const QJsonObject code = entry.toObject();
            if (code.value(QStringLiteral("requestType")) == QLatin1String("PASSWORD_RESET")
                && code.value(QStringLiteral("email")).toString() == email)
                codes << code.value(QStringLiteral("oobCode")).toString();
        }
        return codes;
    }

    auth::TokenGrant refresh(const QString &refreshToken)
    {
        if (m_embedded)
            return m_embedded->refresh(refreshToken);
        return test::await(m_cloud->refresh(refreshToken));
    }

    auth::User lookup(const QString &idToken)
    {
        if (m_embedded)
            return m_embedded->lookup(idToken);
        return test::await(m_cloud->lookup(idToken));
    }

private:
    static QString admin(const QString &method)
    {
        // Builds the project-scoped form of the service's path; the callers pass true for owner
        // along with it.
        return address("VELORA_AUTH_EMULATOR")
            + QStringLiteral("/identitytoolkit.googleapis.com/v1/projects/%1/").arg(projectId()) + method;
    }

    void update(const QJsonObject &body)
    {
        expectOk(request("POST", admin(QStringLiteral("accounts:update")), body, true), "update an account");
    }

    // Null when the emulator is used; the methods above test this pointer first.
    std::shared_ptr<embedded::AuthAccounts> m_embedded;
    std::shared_ptr<firebase::FirebaseAuthBackend> m_cloud;
};

// ---- Storage ----------------------------------------------------------------------------

inline QString storageBucket()
{
    // With the default project this is "demo-velora.appspot.com". Download addresses contain the
    // bucket, so tests must build theirs from this function.
    return projectId() + QStringLiteral(".appspot.com");
}

inline std::shared_ptr<storage::StorageBackend> testStorage(const QString &embeddedRoot)
{
    // The root directory matters only to the embedded storage, so cloud tests can pass an empty
    // one.
    if (cloudBackend())
        return std::make_shared<firebase::FirebaseStorageBackend>(address("VELORA_STORAGE_SERVER"), storageBucket());
    return embedded::LocalStorage::create(embeddedRoot);
}

// ---- Callable functions -----------------------------------------------------------------

inline QString functionsBase()
{
    // Callable functions are addressed by project and region, which gives
    // "/demo-velora/us-central1" after the host by default.
    return address("VELORA_FUNCTIONS_EMULATOR") + QStringLiteral("/%1/us-central1").arg(projectId());
}

// The emulated functions with the test's clock: the doubles are told the time before each call.
class ClockedCallables : public functions::FunctionsBackend
{
public:
    explicit ClockedCallables(std::function<QDateTime()> clock)
        : m_clock(std::move(clock)), m_callables(std::make_shared<firebase::CallableFunctionsBackend>(functionsBase()))
    {
        // The doubles keep their state in the emulator and not in this object. Creating another
        // instance therefore resets them for the earlier ones as well.
        expectOk(request("DELETE", functionsBase() + QStringLiteral("/testControl")), "reset the callable doubles");
    }

    QCoro::Task<QVariantMap> call(QString name, QVariantMap data) override
    {
        // This is a plain function that returns the inner task, not a coroutine. The clock is thus
        // set before the call starts, and a failure to set it throws straight from call() and not
        // from the awaited task.
        expectOk(request("POST", functionsBase() + QStringLiteral("/testControl"), clockBody()),
                 "set the doubles' clock");
        return m_callables->call(std::move(name), std::move(data));
    }

private:
    QJsonObject clockBody() const
    {
        // The time travels as milliseconds since the epoch. A double holds whole numbers exactly
        // up to 2^53, far above present values of about 1.7 * 10^12.
        return QJsonObject{{QStringLiteral("now"), double(m_clock().toMSecsSinceEpoch())}};
    }

    std::function<QDateTime()> m_clock;
    std::shared_ptr<firebase::CallableFunctionsBackend> m_callables;
};

inline std::shared_ptr<functions::FunctionsBackend> testFunctions(std::shared_ptr<embedded::SqliteDatabase> database,
                                                                  std::function<QDateTime()> clock)
{
    // The emulated functions keep their own data, so the database is used only by the embedded
    // ones.
    if (cloudBackend())
        return std::make_shared<ClockedCallables>(std::move(clock));
    return embedded::LocalFunctions::create(std::move(database), std::move(clock));
}

// What the functions would have sent, oldest first.
inline QList<embedded::OutboxMessage> outboxMessages(std::shared_ptr<embedded::SqliteDatabase> database)
{
    // The embedded outbox is read from the database, so it must be the one the functions were
    // created with. For the emulator the argument is ignored.
    if (!cloudBackend())
        return embedded::Outbox(std::move(database)).messages();
    QList<embedded::OutboxMessage> messages;
    const QJsonObject answer =
        expectOk(request("GET", functionsBase() + QStringLiteral("/testControl")), "read the doubles' outbox");
    // A missing outbox reads as an empty array, and a missing field in an entry as an empty
    // string, so neither raises an error here. The order of the answer is kept.
    for (const QJsonValue &entry : answer.value(QStringLiteral("outbox")).toArray()) {
        embedded::OutboxMessage message;
        message.kind = entry[QStringLiteral("kind")].toString();
        message.recipient = entry[QStringLiteral("recipient")].toString();
        message.body = entry[QStringLiteral("body")].toString();
        messages << message;
    }
    return messages;
}

} // namespace firebase_services
