/*
 * Keeps accounts, sessions and one-time codes in SQLite and decides who may sign in. A sign-in
 * looks up the account, has the password checked against its record, then opens a session row and
 * issues an ID token for it; a refresh issues further ID tokens for the same session. Calls that
 * carry an ID token resolve it through its session to the account before acting. Refresh tokens,
 * ID tokens and reset codes are stored only as hashes, so their plain text exists just in the
 * returned grant or the posted message. Time comes from one replaceable clock, in milliseconds
 * since the epoch.
 */
#include "platform/auth/embedded/auth_accounts.h"

#include "platform/auth/embedded/crypto_library.h"
#include "platform/auth/embedded/password_hasher.h"

#include "platform/auth/auth_error.h"
#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace embedded {

namespace {

constexpr int kMinPasswordLength = 6;
// 28 characters drawn from 62 give about 166 random bits, so createAccount does not look for an
// existing uid first; the primary key would refuse a duplicate.
constexpr int kUidLength = 28;
constexpr int kTokenBytes = 32;

auth::AuthError failure(const char *code, const char *message)
{
    return auth::AuthError(QString::fromLatin1(code), QString::fromLatin1(message));
}

// Fills a buffer from the cryptographic generator, or throws; callers never receive a partly
// filled result.
QByteArray randomBytes(int count)
{
    // The buffer holds leftover memory until the generator has filled it, so it may be returned
    // only after the result 1 has been seen.
    QByteArray bytes(count, Qt::Uninitialized);
    if (CryptoLibrary::randomBytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        throw failure("internal-error", "No random bytes available");
    return bytes;
}

// Encodes 32 random bytes as text: 44 base64 characters, less the one trailing "=", make 43. The
// URL alphabet uses "-" and "_" in place of "+" and "/", so a token can be pasted into a command
// line or a link.
QString randomToken()
{
    return QString::fromLatin1(
        randomBytes(kTokenBytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Draws random bytes in rounds of 28 and maps the accepted ones to letters and digits. A round
// that loses bytes to rejection leaves the uid short, and the loop then draws another round.
QString randomUid()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // 62, as the array's terminating zero is not counted. The limit below is then 256 / 62 * 62 =
    // 248: byte 247 gives index 61 ("9"), while 248 to 255 are dropped, since they would favour
    // the first eight letters.
    constexpr int size = sizeof(alphabet) - 1;
    QString uid;
    while (uid.size() < kUidLength) {
        for (const char byte : randomBytes(kUidLength)) {
            const auto value = static_cast<unsigned char>(byte);
            // Rejecting the top of the byte range keeps every character equally likely.
            if (value < 256 / size * size && uid.size() < kUidLength)
                uid.append(QLatin1Char(alphabet[value % size]));
        }
    }
    return uid;
}

// Unsalted on purpose of lookup: the same token must give the same hash for the queries to find
// its row by equality. That suits tokens with 256 random bits; passwords go through PasswordHasher
// instead.
QByteArray tokenHash(const QString &token)
{
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

QString normalisedEmail(const QString &email)
{
    return email.trimmed().toLower();
}

// Asks only for one "@" with something other than spaces on both sides: "a@b" passes, "a@b@c" and
// an empty string do not. It expects the trimmed form, because surrounding spaces would fail the
// match.
void requireValidEmail(const QString &normalised)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (!pattern.match(normalised).hasMatch())
        throw failure("invalid-email", "The email address is badly formatted.");
}

// size() counts UTF-16 units: "abcde" is refused and "abcdef" accepted. The message spells the
// number out, so it has to change together with the constant.
void requireStrongPassword(const QString &password)
{
    if (password.size() < kMinPasswordLength)
        throw failure("weak-password", "The password must be 6 characters long or more.");
}

} // namespace

// Members are initialised in the order the header declares them: the outbox needs m_database to be
// set already, and takes its copy of the clock before m_clock moves from it.
AuthAccounts::AuthAccounts(std::shared_ptr<SqliteDatabase> database, NowFunction clock)
    : m_database(std::move(database)), m_outbox(std::make_unique<Outbox>(m_database, clock)),
      m_clock(clock ? std::move(clock) : NowFunction(&Clock::now))
{
    // Runs at each construction; IF NOT EXISTS leaves existing tables alone, so a column added
    // here does not reach a file that already has the table. Deleting an account is meant to
    // cascade to its wrong passwords, sessions and reset codes, and from sessions to ID tokens.
    // SQLite follows these clauses only on a connection with foreign key enforcement on. The
    // indexes on the referencing columns let it find those rows without scanning.
    m_database->exec("CREATE TABLE IF NOT EXISTS auth_accounts ("
                     " uid TEXT PRIMARY KEY,"
                     " email TEXT NOT NULL,"
                     " email_key TEXT NOT NULL UNIQUE,"
                     " password_record BLOB NOT NULL,"
                     " disabled INTEGER NOT NULL DEFAULT 0,"
                     " phone TEXT,"
                     " created_at_ms INTEGER NOT NULL,"
                     " last_sign_in_ms INTEGER,"
                     " locked_until_ms INTEGER NOT NULL DEFAULT 0);"
                     "CREATE TABLE IF NOT EXISTS auth_wrong_passwords ("
                     " uid TEXT NOT NULL REFERENCES auth_accounts(uid) ON DELETE CASCADE,"
                     " at_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS auth_wrong_passwords_uid ON auth_wrong_passwords(uid);"
                     "CREATE TABLE IF NOT EXISTS auth_sessions ("
                     " id INTEGER PRIMARY KEY,"
                     " uid TEXT NOT NULL REFERENCES auth_accounts(uid) ON DELETE CASCADE,"
                     " refresh_hash BLOB NOT NULL UNIQUE,"
                     " signed_in_at_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS auth_sessions_uid ON auth_sessions(uid);"
                     "CREATE TABLE IF NOT EXISTS auth_id_tokens ("
                     " token_hash BLOB PRIMARY KEY,"
                     " session_id INTEGER NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,"
                     " expires_at_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS auth_id_tokens_session ON auth_id_tokens(session_id);"
                     "CREATE TABLE IF NOT EXISTS auth_reset_codes ("
                     " code_hash BLOB PRIMARY KEY,"
                     " uid TEXT NOT NULL REFERENCES auth_accounts(uid) ON DELETE CASCADE,"
                     " expires_at_ms INTEGER NOT NULL);"
                     "CREATE INDEX IF NOT EXISTS auth_reset_codes_uid ON auth_reset_codes(uid);");
}

// Defined here because the header only forward-declares Outbox, and destroying the unique_ptr
// needs the complete type.
AuthAccounts::~AuthAccounts() = default;

QString AuthAccounts::file() const
{
    return m_database->file();
}

qint64 AuthAccounts::nowMillis() const
{
    return m_clock().toMSecsSinceEpoch();
}

// Validates and hashes first, then checks the address and inserts within one transaction. The
// address is stored twice: trimmed but with its capitals for display and mail, and normalised as
// the unique key.
QString AuthAccounts::createAccount(const QString &email, const QString &password)
{
    const QString key = normalisedEmail(email);
    requireValidEmail(key);
    requireStrongPassword(password);
    // Deriving a scrypt record is slow by design, so it is done before the transaction begins
    // rather than while the database is held.
    const QByteArray record = PasswordHasher::hash(password);
    return m_database->transaction([&] {
        if (accountByEmail(key))
            throw failure("email-already-in-use", "The email address is already in use by another account.");
        const QString uid = randomUid();
        m_database
            ->prepare("INSERT INTO auth_accounts (uid, email, email_key, password_record, created_at_ms)"
                      " VALUES (?, ?, ?, ?, ?)")
            .bind(1, uid)
            .bind(2, email.trimmed())
            .bind(3, key)
            .bind(4, record)
            .bind(5, nowMillis())
            .run();
        return uid;
    });
}

// An UPDATE or DELETE that matches no row still succeeds in SQLite. The administrative methods
// call this first, in the same transaction, so that an unknown uid becomes an error.
void AuthAccounts::requireAccount(const QString &uid)
{
    auto statement = m_database->prepare("SELECT 1 FROM auth_accounts WHERE uid = ?");
    if (!statement.bind(1, uid).step())
        throw failure("user-not-found", "There is no user record corresponding to this identifier.");
}

// Changes the flag only and keeps the sessions. Sign-in, refresh and sessionOf each read the flag,
// so existing tokens are refused at once, and those still unexpired work again when the account is
// re-enabled.
void AuthAccounts::setDisabled(const QString &uid, bool disabled)
{
    m_database->transaction([&] {
        requireAccount(uid);
        m_database->prepare("UPDATE auth_accounts SET disabled = ? WHERE uid = ?")
            .bind(1, disabled ? 1 : 0)
            .bind(2, uid)
            .run();
    });
}

// Takes a uid and asks for no recent sign-in, unlike deleteSignedInAccount. The explicit DELETE
// covers the account row; dependent rows are left to the schema's cascades.
void AuthAccounts::deleteAccount(const QString &uid)
{
    m_database->transaction([&] {
        requireAccount(uid);
        m_database->prepare("DELETE FROM auth_accounts WHERE uid = ?").bind(1, uid).run();
    });
}

// Stores the number as given and replaces an earlier one. A non-null phone column is what makes
// user() list the "phone" provider.
void AuthAccounts::linkPhone(const QString &uid, const QString &phoneNumber)
{
    m_database->transaction([&] {
        requireAccount(uid);
        m_database->prepare("UPDATE auth_accounts SET phone = ? WHERE uid = ?").bind(1, phoneNumber).bind(2, uid).run();
    });
}

// Normalises the address itself, so both raw and already normalised input work; normalising twice
// changes nothing.
std::optional<AuthAccounts::AccountRow> AuthAccounts::accountByEmail(const QString &email)
{
    auto statement = m_database->prepare(
        "SELECT uid, password_record, disabled, locked_until_ms FROM auth_accounts WHERE email_key = ?");
    if (!statement.bind(1, normalisedEmail(email)).step())
        return std::nullopt;
    return AccountRow{statement.text(0), statement.blob(1), statement.int64(2) != 0, statement.int64(3)};
}

// Builds the client's view of an account from its row. "password" is always listed, since each
// account has a password record, and "phone" only when a number is linked. The last sign-in time
// stays unset until a first sign-in has completed.
auth::User AuthAccounts::user(const QString &uid)
{
    auto statement = m_database->prepare("SELECT email, phone, last_sign_in_ms FROM auth_accounts WHERE uid = ?");
    if (!statement.bind(1, uid).step())
        throw failure("user-not-found", "There is no user record corresponding to this identifier.");
    auth::User result;
    result.uid = uid;
    result.email = statement.text(0);
    result.providerIds = {QStringLiteral("password")};
    if (!statement.isNull(1))
        result.providerIds.append(QStringLiteral("phone"));
    if (!statement.isNull(2))
        result.lastSignInTime = QDateTime::fromMSecsSinceEpoch(statement.int64(2), Qt::UTC);
    return result;
}

// Counts failures in a sliding window and locks the account at the fifth. With failures at minutes
// 0, 4, 8, 12 and 14, the last one locks it until minute 29. Had the last come at minute 15, the
// one from minute 0 would have been dropped first, leaving a count of 4 and no lock.
void AuthAccounts::recordWrongPassword(const QString &uid)
{
    // Read once, so that the window, the new row and the lock all refer to the same instant.
    const qint64 now = nowMillis();
    m_database->transaction([&] {
        m_database->prepare("DELETE FROM auth_wrong_passwords WHERE uid = ? AND at_ms <= ?")
            .bind(1, uid)
            .bind(2, now - WrongPasswordWindowSeconds * 1000)
            .run();
        m_database->prepare("INSERT INTO auth_wrong_passwords (uid, at_ms) VALUES (?, ?)")
            .bind(1, uid)
            .bind(2, now)
            .run();
        auto count = m_database->prepare("SELECT COUNT(*) FROM auth_wrong_passwords WHERE uid = ?");
        count.bind(1, uid).step();
        if (count.int64(0) < kMaxWrongPasswords)
            return;
        m_database->prepare("UPDATE auth_accounts SET locked_until_ms = ? WHERE uid = ?")
            .bind(1, now + LockSeconds * 1000)
            .bind(2, uid)
            .run();
        // The lock replaces the counted failures: once it runs out, another five are needed to
        // lock the account again.
        m_database->prepare("DELETE FROM auth_wrong_passwords WHERE uid = ?").bind(1, uid).run();
    });
}

// Runs both steps on the calling thread, which stays busy for the whole scrypt check. Callers that
// cannot wait use beginSignIn and completeSignIn around their own verification.
auth::TokenGrant AuthAccounts::signIn(const QString &email, const QString &password)
{
    const PasswordCheck check = beginSignIn(email);
    return completeSignIn(check, PasswordHasher::verify(password, check.record), newToken());
}

QString AuthAccounts::newToken()
{
    return randomToken();
}

// Only reads, and hands out what the password check needs. Refusing a locked account here keeps
// further guesses from reaching the hash check at all.
AuthAccounts::PasswordCheck AuthAccounts::beginSignIn(const QString &email)
{
    const QString key = normalisedEmail(email);
    requireValidEmail(key);
    const std::optional<AccountRow> account = accountByEmail(key);
    if (!account)
        throw failure("user-not-found", "There is no user record corresponding to this identifier.");
    if (account->disabled)
        throw failure("user-disabled", "The user account has been disabled by an administrator.");
    // A lock ends by itself as time passes: at exactly locked_until_ms the sign-in goes ahead, and
    // nothing has to clear the column first.
    if (account->lockedUntilMillis > nowMillis())
        throw failure("too-many-requests",
                      "Access to this account has been temporarily disabled due to many failed login attempts.");
    return PasswordCheck{account->uid, account->passwordRecord};
}

// Turns the outcome of the password check into either a counted failure or a new session. Each
// call that succeeds adds a session, so an account can be signed in on several devices at once.
auth::TokenGrant AuthAccounts::completeSignIn(const PasswordCheck &check, bool passwordMatches,
                                              const QString &refreshToken)
{
    if (!passwordMatches) {
        // Recorded in a transaction of its own that has ended before the throw, so reporting the
        // failure does not undo the count.
        recordWrongPassword(check.uid);
        throw failure("wrong-password", "The password is invalid.");
    }
    return m_database->transaction([&] {
        // The account may have changed while its password was checked.
        auto statement = m_database->prepare("SELECT password_record, disabled FROM auth_accounts WHERE uid = ?");
        if (!statement.bind(1, check.uid).step())
            throw failure("user-not-found", "There is no user record corresponding to this identifier.");
        if (statement.int64(1) != 0)
            throw failure("user-disabled", "The user account has been disabled by an administrator.");
        // passwordMatches speaks for the record that beginSignIn returned. If a reset has replaced
        // it since, the old password must not open a session, and this is not counted as a wrong
        // guess.
        if (statement.blob(0) != check.record)
            throw failure("wrong-password", "The password is invalid.");
        const qint64 now = nowMillis();
        // A success wipes the failures: four wrong passwords followed by the right one leave a
        // count of zero.
        m_database->prepare("DELETE FROM auth_wrong_passwords WHERE uid = ?").bind(1, check.uid).run();
        m_database->prepare("UPDATE auth_accounts SET last_sign_in_ms = ?, locked_until_ms = 0 WHERE uid = ?")
            .bind(1, now)
            .bind(2, check.uid)
            .run();
        auto insert = m_database->prepare(
            "INSERT INTO auth_sessions (uid, refresh_hash, signed_in_at_ms) VALUES (?, ?, ?) RETURNING id");
        // RETURNING makes the insert yield a row, so this single step both stores the session and
        // provides the id read below.
        insert.bind(1, check.uid).bind(2, tokenHash(refreshToken)).bind(3, now).step();
        const qint64 sessionId = insert.int64(0);
        return issueIdToken(sessionId, check.uid, refreshToken);
    });
}

// Adds an ID token to a session and builds the grant; the refresh token is only passed through to
// the caller. Both callers run it inside their transaction. Earlier ID tokens of the session stay
// valid until they expire.
auth::TokenGrant AuthAccounts::issueIdToken(qint64 sessionId, const QString &uid, const QString &refreshToken)
{
    const qint64 now = nowMillis();
    const QString idToken = randomToken();
    // Clears expired tokens of all accounts, which keeps the table from growing. An expired token
    // is therefore reported as "user-token-expired" while its row remains, and as
    // "invalid-user-token" after the next grant has removed it.
    m_database->prepare("DELETE FROM auth_id_tokens WHERE expires_at_ms <= ?").bind(1, now).run();
    m_database->prepare("INSERT INTO auth_id_tokens (token_hash, session_id, expires_at_ms) VALUES (?, ?, ?)")
        .bind(1, tokenHash(idToken))
        .bind(2, sessionId)
        .bind(3, now + IdTokenLifetimeSeconds * 1000)
        .run();
    return auth::TokenGrant{uid, idToken, refreshToken, IdTokenLifetimeSeconds};
}

// Finds the session by the hash of its refresh token. There is no age limit on it: a session lasts
// until a password reset or the account's deletion removes it. signed_in_at_ms is left untouched,
// so refreshing does not make a sign-in count as recent.
auth::TokenGrant AuthAccounts::refresh(const QString &refreshToken)
{
    return m_database->transaction([&] {
        auto statement = m_database->prepare(
            "SELECT s.id, s.uid, a.disabled FROM auth_sessions s JOIN auth_accounts a ON a.uid = s.uid"
            " WHERE s.refresh_hash = ?");
        if (!statement.bind(1, tokenHash(refreshToken)).step())
            throw failure("invalid-user-token",
                          "The user's credential is no longer valid. The user must sign in again.");
        const qint64 sessionId = statement.int64(0);
        const QString uid = statement.text(1);
        if (statement.int64(2) != 0)
            throw failure("user-disabled", "The user account has been disabled by an administrator.");
        // As the cloud service does, the session keeps its refresh token until it is revoked.
        return issueIdToken(sessionId, uid, refreshToken);
    });
}

// The gate for calls made with an ID token. The joins need the token, its session and its account
// to exist; expiry is then tested before the disabled flag, so an expired token of a disabled
// account reports the expiry.
AuthAccounts::TokenSession AuthAccounts::sessionOf(const QString &idToken)
{
    auto statement =
        m_database->prepare("SELECT s.id, s.uid, s.signed_in_at_ms, t.expires_at_ms, a.disabled FROM auth_id_tokens t"
                            " JOIN auth_sessions s ON s.id = t.session_id JOIN auth_accounts a ON a.uid = s.uid"
                            " WHERE t.token_hash = ?");
    if (!statement.bind(1, tokenHash(idToken)).step())
        throw failure("invalid-user-token", "The user's credential is no longer valid. The user must sign in again.");
    // The limit itself counts as expired: a token issued at time 0 works at 3,599,999 ms and fails
    // at 3,600,000 ms.
    if (statement.int64(3) <= nowMillis())
        throw failure("user-token-expired", "The user's credential has expired. The user must sign in again.");
    if (statement.int64(4) != 0)
        throw failure("user-disabled", "The user account has been disabled by an administrator.");
    return TokenSession{statement.int64(0), statement.text(1), statement.int64(2)};
}

auth::User AuthAccounts::lookup(const QString &idToken)
{
    return user(sessionOf(idToken).uid);
}

// Stores the hash of a fresh code and posts the plain code to the account's stored address, not to
// the spelling the caller typed. Earlier codes stay usable until they expire or one of them
// completes a reset.
void AuthAccounts::sendPasswordReset(const QString &email)
{
    const QString key = normalisedEmail(email);
    requireValidEmail(key);
    m_database->transaction([&] {
        const std::optional<AccountRow> account = accountByEmail(key);
        if (!account)
            throw failure("user-not-found", "There is no user record corresponding to this identifier.");
        const QString code = randomToken();
        m_database->prepare("INSERT INTO auth_reset_codes (code_hash, uid, expires_at_ms) VALUES (?, ?, ?)")
            .bind(1, tokenHash(code))
            .bind(2, account->uid)
            .bind(3, nowMillis() + ResetCodeLifetimeSeconds * 1000)
            .run();
        const QString address = user(account->uid).email;
        // The text says "one hour", which has to follow ResetCodeLifetimeSeconds if that changes.
        // Passing both values to one arg() call fills them in together, so an address that
        // contains "%2" is not itself replaced.
        m_outbox->post(
            QStringLiteral("password-reset"), address,
            QStringLiteral("To choose a new password, run velora-cloud reset-password %1 and give it this one-time "
                           "code within one hour: %2")
                .arg(address, code));
    });
}

void AuthAccounts::confirmPasswordReset(const QString &code, const QString &newPassword, const QString &email)
{
    // Tested before the code is looked up, so a password that is too short does not use up the
    // code.
    requireStrongPassword(newPassword);
    // Hashed ahead of the transaction for the same reason as in createAccount, even though the
    // code may yet prove invalid.
    const QByteArray record = PasswordHasher::hash(newPassword);
    m_database->transaction([&] {
        auto statement = m_database->prepare("SELECT c.uid, c.expires_at_ms, a.email_key FROM auth_reset_codes c"
                                             " JOIN auth_accounts a ON a.uid = c.uid WHERE c.code_hash = ?");
        // A code sent to another address is as unknown as a wrong one, and stays usable by its owner.
        if (!statement.bind(1, tokenHash(code)).step()
            || (!email.isEmpty() && statement.text(2) != normalisedEmail(email)))
            throw failure("invalid-action-code", "The action code is invalid.");
        const QString uid = statement.text(0);
        const bool expired = statement.int64(1) <= nowMillis();
        m_database->prepare("DELETE FROM auth_reset_codes WHERE code_hash = ?").bind(1, tokenHash(code)).run();
        if (expired)
            throw failure("expired-action-code", "The action code has expired.");
        // Also lifts a lock, so the owner can sign in with the new password straight away.
        m_database->prepare("UPDATE auth_accounts SET password_record = ?, locked_until_ms = 0 WHERE uid = ?")
            .bind(1, record)
            .bind(2, uid)
            .run();
        // Other codes sent to this account end here too; an older message could otherwise change
        // the password again.
        m_database->prepare("DELETE FROM auth_reset_codes WHERE uid = ?").bind(1, uid).run();
        m_database->prepare("DELETE FROM auth_wrong_passwords WHERE uid = ?").bind(1, uid).run();
        // Whoever signed in with the old password loses the refresh token here, and the ID tokens
        // through the cascade from sessions.
        m_database->prepare("DELETE FROM auth_sessions WHERE uid = ?").bind(1, uid).run();
    });
}

// Removes the phone link, the only one that can go. With no phone linked, "phone" gives
// "no-such-provider"; "password" is always linked and gives "operation-not-allowed". The account
// is read again afterwards, so the result shows the remaining providers.
auth::User AuthAccounts::unlinkProvider(const QString &idToken, const QString &providerId)
{
    return m_database->transaction([&] {
        const TokenSession session = sessionOf(idToken);
        const auth::User current = user(session.uid);
        if (!current.providerIds.contains(providerId))
            throw failure("no-such-provider", "User was not linked to an account with the given provider.");
        if (providerId != QLatin1String("phone"))
            throw failure("operation-not-allowed", "This sign-in method cannot be unlinked.");
        m_database->prepare("UPDATE auth_accounts SET phone = NULL WHERE uid = ?").bind(1, session.uid).run();
        return user(session.uid);
    });
}

// Measures from the password sign-in that opened the session, not from the token's issue. An age
// of 299,999 ms passes and 300,000 ms is refused, however new the ID token is.
void AuthAccounts::requireRecentSignIn(const TokenSession &session) const
{
    if (nowMillis() - session.signedInAtMillis >= RecentSignInSeconds * 1000)
        throw failure("requires-recent-login",
                      "This operation is sensitive and requires recent authentication. Sign in again before retrying.");
}

// Changes nothing and reserves nothing: the five minutes may run out between this call and the
// deletion, which tests again.
void AuthAccounts::checkRecentSignIn(const QString &idToken)
{
    requireRecentSignIn(sessionOf(idToken));
}

// Resolves the token, tests the sign-in's age and deletes in one transaction, so the session
// cannot change between the test and the deletion. The cascade also removes the session and the
// token used for this call.
void AuthAccounts::deleteSignedInAccount(const QString &idToken)
{
    m_database->transaction([&] {
        const TokenSession session = sessionOf(idToken);
        requireRecentSignIn(session);
        m_database->prepare("DELETE FROM auth_accounts WHERE uid = ?").bind(1, session.uid).run();
    });
}

} // namespace embedded
