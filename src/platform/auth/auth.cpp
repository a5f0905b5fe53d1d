/*
 * Keeps at most one signed-in account and hands out its ID token, refreshing it shortly before it
 * expires. A sign-in or a restored session gets tokens and a user from the backend, and
 * startSession() makes them current; dropSession() ends them. Calls suspend while they wait for
 * the backend or the store, so other calls run in between: m_sessionSerial, compared before and
 * after a wait, tells whether the session is still the same, and m_tokenSerial whether a refresh
 * succeeded. The store holds only the uid and the refresh token, and listeners are told of changes
 * through the event loop.
 */
#include "platform/auth/auth.h"

#include "platform/auth/auth_backend.h"
#include "platform/auth/auth_error.h"
#include "platform/auth/credential_store.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/default_instance.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <chrono>

namespace auth {

namespace {

// A token that would expire while the call it is sent with is under way is as good as expired.
constexpr qint64 RefreshMarginSeconds = 5 * 60;

// Calls complete on the event loop even when nothing remote is involved, as a network call would.
QCoro::Task<void> yieldToEventLoop()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// Failures after which a session cannot be refreshed any more.
bool endsSession(std::exception_ptr failure)
{
    // An exception_ptr can only be examined by rethrowing it. A code outside the list, or another
    // kind of exception, counts as temporary and leaves the session in place.
    try {
        std::rethrow_exception(failure);
    } catch (const AuthError &error) {
        static const QStringList codes = {QStringLiteral("user-not-found"), QStringLiteral("user-disabled"),
                                          QStringLiteral("invalid-user-token"), QStringLiteral("user-token-expired")};
        return codes.contains(error.code());
    } catch (...) {
        return false;
    }
}

// Gives every storage failure the one code "keychain-error", so callers need to test for nothing
// else; the original message is kept where there is one.
AuthError keychainError(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AuthError &error) {
        if (error.code() == QLatin1String("keychain-error"))
            return error;
        return AuthError(QStringLiteral("keychain-error"), error.message());
    } catch (const std::exception &error) {
        return AuthError(QStringLiteral("keychain-error"), QString::fromUtf8(error.what()));
    } catch (...) {
        return AuthError(QStringLiteral("keychain-error"), QStringLiteral("The credential storage failed"));
    }
}

AuthError noCurrentUser()
{
    return AuthError(QStringLiteral("no-current-user"), QStringLiteral("No account is signed in"));
}

} // namespace

// An empty clock falls back to Clock::now. Expiry times are both set and checked with m_clock, so
// they stay consistent with whichever clock is given.
Auth::Auth(std::shared_ptr<AuthBackend> backend, std::shared_ptr<CredentialStore> store, NowFunction clock,
           QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_store(std::move(store)),
      m_clock(clock ? std::move(clock) : NowFunction(&::Clock::now))
{}

Auth::~Auth() = default;

Auth &Auth::instance()
{
    return *DefaultInstance<Auth>::require(
        [] { return AuthError(QStringLiteral("no-app"), QStringLiteral("No default authentication client is set")); });
}

void Auth::setDefault(std::shared_ptr<Auth> auth)
{
    DefaultInstance<Auth>::set(std::move(auth));
}

bool Auth::hasDefault()
{
    return DefaultInstance<Auth>::isSet();
}

std::optional<User> Auth::currentUser() const
{
    if (!m_session)
        return std::nullopt;
    return m_session->user;
}

Stream<std::optional<User>> Auth::idTokenChanges()
{
    // The stream and its subscriptions may outlive this object; the QPointer turns null then, and
    // subscribing or cancelling does nothing.
    QPointer<Auth> self(this);
    return Stream<std::optional<User>>([self](Stream<std::optional<User>>::OnData onData, auto) {
        if (!self)
            return Subscription();
        const quint64 id = self->m_nextListenerId++;
        self->m_listeners.emplace(id, Listener{std::move(onData), false});
        // During a restore the listener stays unprimed: notifyChange() skips it, and
        // restoreSession() makes its first delivery once the outcome is known, so it does not see
        // a passing signed-out state.
        if (!self->m_restoring) {
            self->m_listeners.at(id).primed = true;
            self->deliver(id);
        }
        return Subscription([self, id] {
            if (self)
                self->m_listeners.erase(id);
        });
    });
}

// The call is queued even on the same thread, so a listener never runs inside the method that
// changed the state. With this object as context, pending deliveries are discarded when it is
// destroyed.
void Auth::deliver(quint64 listenerId)
{
    // The value is taken now, so that each listener sees the states in the order they occurred.
    QMetaObject::invokeMethod(
        this,
        [this, listenerId, user = currentUser()] {
            // The listener may have been cancelled between queueing and delivery. Ids are not
            // reused, so a late call cannot reach a newer listener.
            const auto found = m_listeners.find(listenerId);
            if (found == m_listeners.end())
                return;
            // A copy: the listener may cancel itself while it runs.
            const auto onData = found->second.onData;
            onData(user);
        },
        Qt::QueuedConnection);
}

void Auth::notifyChange()
{
    // Iterating is sound only because deliver() queues: a listener run directly could subscribe or
    // cancel and change the map under the loop.
    for (auto &[id, listener] : m_listeners) {
        if (listener.primed)
            deliver(id);
    }
}

void Auth::requireSession() const
{
    if (!m_session)
        throw noCurrentUser();
}

// Includes the backend's project key, so sessions of different projects do not overwrite each
// other in a shared store.
QString Auth::storeKey() const
{
    return QStringLiteral("session:") + m_backend->projectKey();
}

// The session must be in place before notifyChange(), since deliver() captures currentUser() at
// once. The new serial makes calls that are waiting with the previous session notice the change.
void Auth::startSession(const User &user, const TokenGrant &grant)
{
    m_session = Session{user, grant.idToken, grant.refreshToken, m_clock().addSecs(grant.expiresInSeconds)};
    ++m_sessionSerial;
    notifyChange();
}

void Auth::dropSession()
{
    // Without a session there is no change to announce, so a second sign-out causes no extra
    // delivery.
    if (!m_session)
        return;
    m_session.reset();
    ++m_sessionSerial;
    notifyChange();
}

QCoro::Task<void> Auth::persist(QString uid, QString refreshToken)
{
    const QJsonObject entry{{QStringLiteral("uid"), uid}, {QStringLiteral("refreshToken"), refreshToken}};
    std::exception_ptr failure;
    try {
        co_await m_store->write(storeKey(), QJsonDocument(entry).toJson(QJsonDocument::Compact));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw keychainError(failure);
}

QCoro::Task<void> Auth::forgetStored()
{
    std::exception_ptr failure;
    try {
        co_await m_store->remove(storeKey());
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw keychainError(failure);
}

QCoro::Task<void> Auth::restoreSession()
{
    m_restoring = true;
    try {
        co_await restoreStored();
    } catch (...) {
        // An unreadable store or an unreachable backend leaves the client signed out.
    }
    m_restoring = false;
    // Listeners that joined during the restore get their first delivery here, whether it succeeded
    // or not; those primed earlier were already told by startSession().
    for (auto &[id, listener] : m_listeners) {
        if (!listener.primed) {
            listener.primed = true;
            deliver(id);
        }
    }
}

QCoro::Task<void> Auth::restoreStored()
{
    // Remembered before the first wait, to detect a sign-in that happens while the store and the
    // backend are being asked.
    const quint64 serial = m_sessionSerial;
    const std::optional<QByteArray> stored = co_await m_store->read(storeKey());
    if (!stored)
        co_return;
    const QJsonObject entry = QJsonDocument::fromJson(*stored).object();
    const QString uid = entry.value(QStringLiteral("uid")).toString();
    const QString refreshToken = entry.value(QStringLiteral("refreshToken")).toString();
    // Damaged JSON ends here too: it parses to an empty object, whose values read as empty
    // strings.
    if (uid.isEmpty() || refreshToken.isEmpty()) {
        co_await forgetStored();
        co_return;
    }

    std::exception_ptr failure;
    TokenGrant grant;
    User user;
    try {
        grant = co_await m_backend->refresh(refreshToken);
        user = co_await m_backend->lookup(grant.idToken);
    } catch (...) {
        failure = std::current_exception();
    }
    // Handled outside the catch block because C++ does not allow co_await in a handler. Only a
    // final refusal removes the entry; after a temporary failure it stays for the next start.
    if (failure) {
        if (endsSession(failure))
            co_await forgetStored();
        std::rethrow_exception(failure);
    }
    if (user.uid != uid) {
        co_await forgetStored();
        co_return;
    }
    if (serial != m_sessionSerial)
        co_return; // someone signed in meanwhile
    startSession(user, grant);
    try {
        // The backend may have issued a new refresh token, so the stored entry is replaced.
        co_await persist(grant.uid, grant.refreshToken);
    } catch (...) {
        // The session holds for this run; the next start asks for a sign-in.
    }
}

QCoro::Task<User> Auth::signInWithEmailAndPassword(QString email, QString password)
{
    const TokenGrant grant = co_await m_backend->signInWithPassword(email, password);
    const User user = co_await m_backend->lookup(grant.idToken);
    // A session that cannot be kept is not started: the caller may switch stores and retry.
    co_await persist(grant.uid, grant.refreshToken);
    startSession(user, grant);
    co_return user;
}

QCoro::Task<void> Auth::sendPasswordResetEmail(QString email)
{
    co_await m_backend->sendPasswordResetEmail(email);
}

QCoro::Task<void> Auth::signOut()
{
    // The session is dropped before the store is touched, so the account is signed out in memory
    // even if the removal fails.
    co_await yieldToEventLoop();
    dropSession();
    co_await forgetStored();
}

// Returns the current token while it is valid for more than the margin, otherwise refreshes it.
// With a lifetime of 3600 s from 12:00:00, the token is still returned at 12:54:59 (301 s left)
// and refreshed from 12:55:00 (300 s left). A call that finds a refresh under way waits for it
// instead of starting another.
QCoro::Task<QString> Auth::idToken(bool forceRefresh)
{
    co_await yieldToEventLoop();
    for (;;) {
        // Checked on each pass, because the account may have signed out during the wait below.
        requireSession();
        // A copy: co_return of a non-const lvalue moves from it (QCoro 0.8).
        const QString current = m_session->idToken;
        if (!forceRefresh && m_clock().secsTo(m_session->expiresAt) > RefreshMarginSeconds)
            co_return current;
        if (!m_refreshing)
            break;
        // One refresh at a time: a backend may rotate refresh tokens, and a second refresh
        // with the old one would then be refused.
        const quint64 tokenSerial = m_tokenSerial;
        co_await qCoro(this, &Auth::refreshSettled);
        // A changed serial means the awaited refresh succeeded, which also satisfies a forced
        // request. Otherwise the loop starts over, and this caller may begin a refresh itself.
        if (m_session && m_tokenSerial != tokenSerial) {
            const QString refreshed = m_session->idToken;
            co_return refreshed;
        }
    }

    // There is no suspension between the test of m_refreshing and this line, so two callers cannot
    // both get past it.
    m_refreshing = true;
    const quint64 sessionSerial = m_sessionSerial;
    std::exception_ptr failure;
    TokenGrant grant;
    try {
        grant = co_await m_backend->refresh(m_session->refreshToken);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cleared before refreshSettled is emitted, so that a waiting call that resumes finds the way
    // free for its own refresh.
    m_refreshing = false;
    const bool sameSession = sessionSerial == m_sessionSerial && m_session;
    if (failure) {
        // Dropped before the signal, so that waiting calls fail with "no-current-user" instead of
        // retrying a refused token.
        if (sameSession && endsSession(failure))
            dropSession();
        Q_EMIT refreshSettled();
        if (sameSession && endsSession(failure)) {
            try {
                co_await forgetStored();
            } catch (...) {
                // The stale entry is dropped at the next start.
            }
        }
        std::rethrow_exception(failure);
    }
    // The account signed out or changed during the refresh: the grant belongs to the old session
    // and must not be put into the new one.
    if (!sameSession) {
        Q_EMIT refreshSettled();
        throw noCurrentUser();
    }
    // Tokens, expiry and serial are all updated before the signal, as waiting calls read them when
    // they resume.
    m_session->idToken = grant.idToken;
    m_session->refreshToken = grant.refreshToken;
    m_session->expiresAt = m_clock().addSecs(grant.expiresInSeconds);
    ++m_tokenSerial;
    Q_EMIT refreshSettled();
    notifyChange();
    try {
        co_await persist(grant.uid, grant.refreshToken);
    } catch (...) {
        // The session holds for this run; the next start asks for a sign-in.
    }
    co_return grant.idToken;
}

QCoro::Task<User> Auth::unlinkProvider(QString providerId)
{
    const QString token = co_await idToken(false);
    const quint64 serial = m_sessionSerial;
    const User user = co_await m_backend->unlinkProvider(token, providerId);
    // The answer is stored only if the same session is still current; the caller receives it
    // either way. Listeners are not notified of this change.
    if (serial == m_sessionSerial && m_session)
        m_session->user = user;
    co_return user;
}

QCoro::Task<void> Auth::deleteCurrentUser()
{
    const QString token = co_await idToken(false);
    const quint64 serial = m_sessionSerial;
    co_await m_backend->deleteAccount(token);
    // After a new sign-in during the call, both the session and the stored entry belong to the
    // other account and must stay.
    if (serial != m_sessionSerial)
        co_return;
    dropSession();
    try {
        co_await forgetStored();
    } catch (...) {
        // The account is gone: the stale entry is dropped at the next start.
    }
}

QCoro::Task<void> Auth::checkRecentSignIn()
{
    const QString token = co_await idToken(false);
    co_await m_backend->checkRecentSignIn(token);
}

// Nothing is copied: the new store is empty until the next sign-in or token refresh writes to it,
// and the current session carries on in memory.
void Auth::useSessionOnlyStore()
{
    m_store = std::make_shared<MemoryCredentialStore>();
}

} // namespace auth
