/*
 * Signs accounts in and out and loads their profile by two routes. getUserModel() refreshes the ID
 * token, reads the document under a time limit, and turns to getUserModelViaRest() when that read
 * fails or finds nothing. Both routes refresh through refreshOwnToken(), which counts its
 * refreshes so that takeOwnRefresh() can recognise the token changes they cause. Sign-in,
 * sign-out, reset e-mails and account deletion are passed on to the authentication client or to
 * AccountDeletion.
 */
#include "services/auth_service.h"

#include "services/account_deletion.h"
#include "services/database_service.h"

#include "platform/auth/auth.h"
#include "platform/auth/auth_error.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/rest_json.h"
#include "platform/cloud/time_limit.h"
#include "platform/http/http_client.h"
#include "platform/json/json_reader.h"
#include "platform/settings/deployment_settings.h"
#include "platform/state/error_text.h"

#include <QUrl>
#include <cstdio>

namespace {

// Whole seconds are shown as such: 8000 ms gives "8 s", 1500 ms gives "1500 ms".
QString describeLimit(std::chrono::milliseconds limit)
{
    if (limit.count() % 1000 == 0)
        return QStringLiteral("%1 s").arg(limit.count() / 1000);
    return QStringLiteral("%1 ms").arg(limit.count());
}

// Flushed after each line, so that the output appears at once even when standard output is a
// buffered pipe or file.
void printLine(const QString &line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

const QString kSearch = QStringLiteral("\U0001F50D ");
const QString kFound = QStringLiteral("\u2705 ");
const QString kWarning = QStringLiteral("\u26A0\uFE0F ");
const QString kFailed = QStringLiteral("\u274C ");

} // namespace

AuthService::AuthService()
    : AuthService(auth::Auth::instance(), cloud::Database::instance(), storage::Storage::instance(),
                  http::HttpClient::databaseWebClient(), settings::DeploymentSettings::current().firestoreRestBase(),
                  settings::DeploymentSettings::current().firebase().projectId)
{}

// The authentication client is kept by address and not owned, so it must outlive this service. The
// log sink starts as printLine, which lets log() call it without a test.
AuthService::AuthService(auth::Auth &auth, cloud::Database database, storage::Storage storage,
                         std::shared_ptr<http::HttpClient> http, QString webBase, QString projectId)
    : m_auth(&auth), m_database(std::move(database)), m_storage(std::move(storage)), m_http(std::move(http)),
      m_webBase(std::move(webBase)), m_projectId(std::move(projectId)), m_logSink(printLine)
{}

void AuthService::setTimeLimits(std::chrono::milliseconds directRead, std::chrono::milliseconds webRead)
{
    m_directReadLimit = directRead;
    m_webReadLimit = webRead;
}

void AuthService::setLogSink(LogSink sink)
{
    // An empty sink brings back standard output, since calling an empty std::function would throw.
    m_logSink = sink ? std::move(sink) : LogSink(printLine);
}

void AuthService::log(QString line, const QString &secret) const
{
    // The test is needed because replacing an empty string would insert the marker between all the
    // characters of the line.
    if (!secret.isEmpty())
        line.replace(secret, QStringLiteral("[hidden]"));
    m_logSink(line);
}

void AuthService::setSignInWatcher(SignInWatcher watcher)
{
    m_signInWatcher = std::move(watcher);
}

// A failure is stored rather than thrown on at once, so that success and failure both pass the
// single Ended report. The watcher thus hears of the end before the caller gets the user or the
// exception.
QCoro::Task<auth::User> AuthService::signInWithEmail(QString email, QString password)
{
    // A copy: the watcher may be replaced while the check runs, and is told of what it saw start.
    const SignInWatcher watcher = m_signInWatcher;
    if (watcher)
        watcher(SignInStage::Started, std::nullopt);
    std::optional<QString> failureCode;
    std::exception_ptr failure;
    auth::User user;
    try {
        QCoro::Task<auth::User> signingIn = m_auth->signInWithEmailAndPassword(std::move(email), std::move(password));
        user = co_await std::move(signingIn);
    } catch (const auth::AuthError &error) {
        failureCode = error.code();
        failure = std::current_exception();
    } catch (...) {
        failureCode = QStringLiteral("unknown");
        failure = std::current_exception();
    }
    if (watcher)
        watcher(SignInStage::Ended, failureCode);
    if (failure)
        std::rethrow_exception(failure);
    co_return user;
}

QCoro::Task<void> AuthService::signOut()
{
    // Taken before the wait, after which no member of this object is used. If the sign-out throws,
    // the cached profiles stay.
    auth::Auth *const client = m_auth;
    co_await client->signOut();
    DatabaseService::clearUserCache();
}

QCoro::Task<void> AuthService::sendPasswordResetEmail(QString email)
{
    return m_auth->sendPasswordResetEmail(std::move(email));
}

QCoro::Task<void> AuthService::deleteAccount()
{
    // Lives in the coroutine's frame, and therefore until run() has finished.
    const AccountDeletion deletion(*m_auth, m_database, m_storage);
    co_await deletion.run();
}

// Uses up one counted refresh per matching delivery: after two refreshes for an account, its next
// two deliveries give true and the third gives false. A delivery for another account, or for none,
// resets the count.
bool AuthService::takeOwnRefresh(const std::optional<auth::User> &delivered)
{
    if (!delivered || delivered->uid != m_ownRefreshUid) {
        m_ownRefreshUid.clear();
        m_ownRefreshes = 0;
        return false;
    }
    if (m_ownRefreshes == 0)
        return false;
    --m_ownRefreshes;
    return true;
}

QCoro::Task<QString> AuthService::refreshOwnToken()
{
    const std::optional<auth::User> user = m_auth->currentUser();
    const QString uid = user ? user->uid : QString();
    // Counted before the call: the client may deliver the change before the call returns.
    if (!uid.isEmpty()) {
        // The count belongs to one account at a time; refreshes of a previous account must not
        // hide a change of this one.
        if (m_ownRefreshUid != uid) {
            m_ownRefreshUid = uid;
            m_ownRefreshes = 0;
        }
        ++m_ownRefreshes;
    }
    QString token;
    std::exception_ptr failure;
    try {
        token = co_await m_auth->idToken(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A failed refresh is taken back, or a later genuine change would be mistaken for it. The
        // account and count are tested again because a delivery during the wait may have reset or
        // used them.
        if (!uid.isEmpty() && m_ownRefreshUid == uid && m_ownRefreshes > 0)
            --m_ownRefreshes;
        std::rethrow_exception(failure);
    }
    co_return token;
}

QCoro::Task<std::optional<UserModel>> AuthService::getUserModel(QString uid)
{
    log(kSearch + QStringLiteral("AuthService: Fetching user model (SDK) for ") + uid + QStringLiteral("..."));
    // Declared outside the try block so that the failure line below can still hide it.
    QString token;
    std::exception_ptr failure;
    try {
        // With nobody signed in, the refresh is skipped but the read is still tried.
        if (m_auth->currentUser())
            token = co_await refreshOwnToken();
        const cloud::DocumentReference profile = m_database.doc(QStringLiteral("users/") + uid);
        QCoro::Task<cloud::DocumentSnapshot> read = cloud::withTimeLimit<cloud::DocumentSnapshot>(
            [profile](std::stop_token stop) { return profile.get(std::move(stop)); }, m_directReadLimit,
            QStringLiteral("The read of the profile took longer than ") + describeLimit(m_directReadLimit));
        const cloud::DocumentSnapshot document = co_await read;
        // A missing document is no failure: it leaves the block without a warning, and the web
        // route is tried next.
        if (document.exists()) {
            log(kFound + QStringLiteral("AuthService: User model found (SDK) for ") + uid);
            co_return UserModel::fromDocument(document);
        }
    } catch (...) {
        // Stored because C++ allows no co_await inside a catch block, and the fallback has to
        // wait.
        failure = std::current_exception();
    }
    if (failure)
        log(kWarning + QStringLiteral("AuthService: SDK failed (") + state::errorText(failure)
                + QStringLiteral("), trying REST fallback..."),
            token);
    const std::optional<UserModel> viaRest = co_await getUserModelViaRest(uid);
    co_return viaRest;
}

// Gives nothing when nobody is signed in, the token is empty, the status is not 200 or the
// document has no fields. Exceptions, including those thrown here for a malformed reply, end in
// the catch block, are logged and also give nothing.
QCoro::Task<std::optional<UserModel>> AuthService::getUserModelViaRest(QString uid)
{
    QString token;
    std::exception_ptr failure;
    try {
        if (!m_auth->currentUser())
            co_return std::nullopt;
        // Refreshes again even if the direct route just did; this refresh is counted too, so one
        // profile load can account for two token changes.
        token = co_await refreshOwnToken();
        if (token.isEmpty())
            co_return std::nullopt;

        // The uid is one path segment: encoded, it cannot name another document.
        const QUrl url(m_webBase + QStringLiteral("/v1/projects/") + m_projectId
                           + QStringLiteral("/databases/(default)/documents/users/")
                           + QString::fromLatin1(QUrl::toPercentEncoding(uid)),
                       QUrl::StrictMode);
        log(kSearch + QStringLiteral("AuthService: Fetching user model (REST) for ") + uid + QStringLiteral("..."),
            token);
        http::HttpHeaders headers;
        headers.append(std::make_pair(QByteArray("Authorization"), QByteArray("Bearer ") + token.toUtf8()));
        const http::HttpReply reply = co_await m_http->get(url, headers, m_webReadLimit);

        if (reply.status != 200) {
            log(kFailed + QStringLiteral("AuthService: REST failed with status ") + QString::number(reply.status),
                token);
            // The server's text is logged to explain the refusal, with the token hidden should it
            // appear there.
            log(QStringLiteral("   Body: ") + reply.body, token);
            co_return std::nullopt;
        }
        const json::JsonValue body = json::parseJson(reply.body.toUtf8());
        if (!body.isObject())
            throw cloud::CloudError(cloud::ErrorCode::InvalidArgument,
                                    QStringLiteral("The reply is not a JSON object"));
        const json::JsonValue *fields = body.member(QStringLiteral("fields"));
        // Absent or null fields mean a profile without data and end quietly, whereas fields of
        // another type count as a malformed reply and throw.
        if (!fields || fields->isNull())
            co_return std::nullopt;
        if (!fields->isObject())
            throw cloud::CloudError(cloud::ErrorCode::InvalidArgument, QStringLiteral("\"fields\" is not an object"));

        cloud::ValueMap decoded;
        for (const auto &[key, typed] : fields->members())
            decoded.insert(key,
                           cloud::rest_json::decodeValueLeniently(
                               typed, cloud::rest_json::describeMember(QStringLiteral("fields"), key)));
        log(kFound + QStringLiteral("AuthService: User model found (REST) for ") + uid, token);
        co_return UserModel::fromWebFields(uid, decoded);
    } catch (...) {
        failure = std::current_exception();
    }
    log(kFailed + QStringLiteral("AuthService: REST fallback error: ") + state::errorText(failure), token);
    co_return std::nullopt;
}
