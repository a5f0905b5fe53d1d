/*
 * Answers callable functions in the process itself, chiefly the request and the verification of a
 * one-time code. call() waits one turn of the event loop, runs dispatch() through whenUnlocked,
 * and turns unexpected standard exceptions into FunctionError. A request stores a salted digest
 * and posts the code to the outbox; a verification reads that row back and either deletes it or
 * counts a failed attempt. The table whatsapp_otp holds at most one pending code per number, and
 * each change to it runs in a transaction.
 */
#include "platform/functions/embedded/local_functions.h"

#include "platform/cloud/embedded/outbox.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/when_unlocked.h"
#include "platform/functions/function_error.h"

#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <chrono>
#include <optional>

namespace embedded {

namespace {

using functions::FunctionError;

const QString kInvalidArgument = QStringLiteral("invalid-argument");
const QString kFailedPrecondition = QStringLiteral("failed-precondition");

// Returns the trimmed text, so " 123 " and "123" name the same table row. A missing key, a value
// that is not a string and a blank string are all refused alike.
QString requiredText(const QVariantMap &data, const QString &key)
{
    const QVariant value = data.value(key);
    if (value.typeId() != QMetaType::QString || value.toString().trimmed().isEmpty())
        throw FunctionError(kInvalidArgument, QStringLiteral("Le champ « %1 » est manquant ou invalide.").arg(key));
    return value.toString().trimmed();
}

// Draws from 0 to 999999 and pads to six digits, so 42 becomes "000042". The code has to stay a
// string, since a number would lose the leading zeros.
QString newCode()
{
    const quint32 number = QRandomGenerator::system()->bounded(1000000u);
    return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0'));
}

QByteArray newSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    // fillRange counts 32-bit words, not bytes: 16 / 4 gives 4 words, which fill the uninitialised
    // salt exactly. A new length must remain a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / int(sizeof(quint32)));
    return salt;
}

// Request and verification must both build the digest here, as UTF-8 code followed by salt; any
// change makes the codes already stored unverifiable.
QByteArray digest(const QString &code, const QByteArray &salt)
{
    return QCryptographicHash::hash(code.toUtf8() + salt, QCryptographicHash::Sha256);
}

// Gathers the differences of all bytes instead of stopping at the first one, so the time taken
// does not tell how much of the digest matched.
bool sameDigest(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

[[noreturn]] void failCardPayments()
{
    throw FunctionError(kFailedPrecondition,
                        QStringLiteral("Les paiements par carte nécessitent le backend cloud : "
                                       "ils ne sont pas disponibles avec la base de données locale."));
}

} // namespace

std::shared_ptr<LocalFunctions> LocalFunctions::create(std::shared_ptr<SqliteDatabase> database, NowFunction clock)
{
    return std::shared_ptr<LocalFunctions>(new LocalFunctions(std::move(database), std::move(clock)));
}

// Members are initialised in the order the class declares them: m_outbox needs m_database to be
// set already, and copies clock before m_clock moves it away.
LocalFunctions::LocalFunctions(std::shared_ptr<SqliteDatabase> database, NowFunction clock)
    : m_database(std::move(database)), m_outbox(std::make_unique<Outbox>(m_database, clock)), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = &Clock::now;
    m_database->exec("CREATE TABLE IF NOT EXISTS whatsapp_otp ("
                     " whatsapp TEXT PRIMARY KEY,"
                     " code_sha256 BLOB NOT NULL, salt BLOB NOT NULL,"
                     " expires_at_ms INTEGER NOT NULL, failed_attempts INTEGER NOT NULL)");
}

// Defined here because the unique_ptr can delete an Outbox only where that type is complete; the
// header merely declares it.
LocalFunctions::~LocalFunctions() = default;

QCoro::Task<QVariantMap> LocalFunctions::call(QString name, QVariantMap data)
{
    // Keeps the object alive while the coroutine is suspended, even if the caller drops its last
    // reference meanwhile.
    const auto self = shared_from_this();
    // Like a network call, the answer never arrives before the caller has returned to the loop.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    try {
        // The lambda may capture by reference because name and data are by-value parameters kept
        // in the coroutine frame until the await ends.
        QVariantMap answer = co_await whenUnlocked(m_database, [&] { return dispatch(name, data); });
        co_return answer;
    } catch (const FunctionError &) {
        throw;
    } catch (const std::exception &error) {
        // A cloud function that breaks answers "internal"; callers need only one error type.
        throw FunctionError(QStringLiteral("internal"), QString::fromUtf8(error.what()));
    }
}

QVariantMap LocalFunctions::dispatch(const QString &name, const QVariantMap &data)
{
    if (name == QLatin1String("requestWhatsappOtp"))
        return requestWhatsappOtp(data);
    if (name == QLatin1String("verifyWhatsappOtp"))
        return verifyWhatsappOtp(data);
    if (name == QLatin1String("getConnectAccountStatus") || name == QLatin1String("createConnectOnboardingLink"))
        failCardPayments();
    if (name == QLatin1String("syncAiPromosNow"))
        return {}; // the promotions are computed by the cloud; locally there is nothing to refresh
    throw FunctionError(QStringLiteral("not-found"), QStringLiteral("Fonction inconnue : %1").arg(name));
}

QVariantMap LocalFunctions::requestWhatsappOtp(const QVariantMap &data)
{
    const QString whatsapp = requiredText(data, QStringLiteral("whatsapp"));
    requiredText(data, QStringLiteral("salonId"));
    const QString code = newCode();
    const QByteArray salt = newSalt();
    // 10 minutes times 60 gives 600 seconds, stored as an absolute time in milliseconds.
    const qint64 expiresAt = m_clock().addSecs(kCodeValidityMinutes * 60).toMSecsSinceEpoch();
    // The code and its message are written in one transaction, so that a failure while posting
    // does not leave a code nobody was sent.
    m_database->transaction([&] {
        // A new code replaces the previous one and its failed attempts.
        m_database
            ->prepare(
                "INSERT OR REPLACE INTO whatsapp_otp (whatsapp, code_sha256, salt, expires_at_ms, failed_attempts)"
                " VALUES (?, ?, ?, ?, 0)")
            .bind(1, whatsapp)
            .bind(2, digest(code, salt))
            .bind(3, salt)
            .bind(4, expiresAt)
            .run();
        m_outbox->post(QStringLiteral("whatsapp-code"), whatsapp,
                       QStringLiteral("Votre code de vérification : %1. Il est valable %2 minutes.")
                           .arg(code)
                           .arg(kCodeValidityMinutes));
    });
    return {{QStringLiteral("sent"), true}};
}

QVariantMap LocalFunctions::verifyWhatsappOtp(const QVariantMap &data)
{
    const QString whatsapp = requiredText(data, QStringLiteral("whatsapp"));
    const QVariant codeValue = data.value(QStringLiteral("code"));
    // Only the type is checked, and the text is not trimmed: an empty or padded string is treated
    // as a wrong code and counts as an attempt.
    if (codeValue.typeId() != QMetaType::QString)
        throw FunctionError(kInvalidArgument, QStringLiteral("Le champ « code » est manquant ou invalide."));
    const QString code = codeValue.toString();

    // The failure is decided inside the transaction but thrown after it, so that the
    // counted attempt (or the voided code) is committed rather than rolled back.
    std::optional<FunctionError> failure;
    m_database->transaction([&] {
        struct Pending
        {
            QByteArray digest;
            QByteArray salt;
            qint64 expiresAt;
            qint64 failedAttempts;
        };
        // Read in a scope of its own, so that the SELECT statement is gone before the same row is
        // deleted or updated.
        std::optional<Pending> pending;
        {
            auto select = m_database->prepare(
                "SELECT code_sha256, salt, expires_at_ms, failed_attempts FROM whatsapp_otp WHERE whatsapp = ?");
            select.bind(1, whatsapp);
            if (select.step())
                pending = Pending{select.blob(0), select.blob(1), select.int64(2), select.int64(3)};
        }
        if (!pending) {
            failure.emplace(kFailedPrecondition,
                            QStringLiteral("Aucun code en attente pour ce numéro. Demandez un nouveau code."));
            return;
        }
        auto erase = [&] {
            m_database->prepare("DELETE FROM whatsapp_otp WHERE whatsapp = ?").bind(1, whatsapp).run();
        };

        // Expiry comes before the comparison, so even the right code fails once it is late. The
        // limit itself is already too late: a code made at 0 ms is refused at 600000 ms.
        if (m_clock().toMSecsSinceEpoch() >= pending->expiresAt) {
            erase();
            failure.emplace(QStringLiteral("deadline-exceeded"),
                            QStringLiteral("Ce code a expiré. Demandez un nouveau code."));
            return;
        }
        // Compared before the attempts are counted, so a correct code is still accepted on the
        // fifth try.
        if (sameDigest(digest(code, pending->salt), pending->digest)) {
            erase(); // a code is good for one verification only
            return;
        }
        // With 4 failures stored, this wrong try makes 4 + 1 = 5 and deletes the code, so the
        // stored count never goes above 4. Later tries find no pending code until a new one is
        // requested.
        if (pending->failedAttempts + 1 >= kMaxVerifyAttempts) {
            erase();
            failure.emplace(QStringLiteral("resource-exhausted"),
                            QStringLiteral("Trop de tentatives. Demandez un nouveau code."));
            return;
        }
        m_database->prepare("UPDATE whatsapp_otp SET failed_attempts = failed_attempts + 1 WHERE whatsapp = ?")
            .bind(1, whatsapp)
            .run();
        failure.emplace(kInvalidArgument, QStringLiteral("Code incorrect."));
    });
    if (failure)
        throw *failure;
    return {{QStringLiteral("ok"), true}};
}

} // namespace embedded
