/*
 * Turns a password into a scrypt record that carries its own parameters, and checks a password
 * against such a record. Both ways go through derive: hash gives it a fresh salt and the constants
 * below, verify the salt, costs and key length read from the record. Changing the constants
 * therefore affects new records only, as long as the six-field layout stays.
 */
#include "platform/auth/embedded/password_hasher.h"

#include "platform/auth/auth_error.h"
#include "platform/auth/embedded/crypto_library.h"

#include <QList>
#include <cstring>

namespace embedded {

namespace {

// A power of two: 1 << 15 makes N = 32768, so with r = 8 scrypt works in 128 * 8 * 32768 bytes,
// which is 32 MiB.
constexpr int kLogN = 15;
constexpr quint64 R = 8;
constexpr quint64 P = 1;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// scrypt needs 128 * r * N bytes; OpenSSL's default ceiling is just below that for N = 2^15.
constexpr quint64 MaxMemory = 64ull * 1024 * 1024;

auth::AuthError internalError(const char *what)
{
    return auth::AuthError(QStringLiteral("internal-error"), QString::fromLatin1(what));
}

// The password's bytes are overwritten when they go, whatever happens meanwhile.
class WipedSecret
{
public:
    explicit WipedSecret(const QString &password) : m_bytes(password.toUtf8()) {}
    // QByteArray shares its buffer between copies. If another copy were alive here, data() would
    // detach and only the new buffer would be wiped, so bytes() must not be copied to outlive this
    // object.
    ~WipedSecret() { explicit_bzero(m_bytes.data(), size_t(m_bytes.size())); }
    WipedSecret(const WipedSecret &) = delete;
    WipedSecret &operator=(const WipedSecret &) = delete;

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

QByteArray derive(const QString &password, const QByteArray &salt, int logN, quint64 r, quint64 p, int keyBytes)
{
    const WipedSecret secret(password);
    QByteArray key(keyBytes, Qt::Uninitialized);
    const int ok = CryptoLibrary::scrypt(secret.bytes().constData(), size_t(secret.bytes().size()),
                                         reinterpret_cast<const unsigned char *>(salt.constData()), size_t(salt.size()),
                                         quint64(1) << logN, r, p, MaxMemory,
                                         reinterpret_cast<unsigned char *>(key.data()), size_t(key.size()));
    if (ok != 1)
        throw internalError("scrypt failed");
    return key;
}

} // namespace

QByteArray PasswordHasher::hash(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (CryptoLibrary::randomBytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltBytes) != 1)
        throw internalError("no random bytes");
    const QByteArray key = derive(password, salt, kLogN, R, P, kKeyBytes);
    return "scrypt$" + QByteArray::number(kLogN) + '$' + QByteArray::number(R) + '$' + QByteArray::number(P) + '$'
        + salt.toBase64() + '$' + key.toBase64();
}

bool PasswordHasher::verify(const QString &password, const QByteArray &record)
{
    const QList<QByteArray> parts = record.split('$');
    if (parts.size() != 6 || parts[0] != "scrypt")
        return false;
    bool okN = false, okR = false, okP = false;
    const int logN = parts[1].toInt(&okN);
    const quint64 r = parts[2].toULongLong(&okR);
    const quint64 p = parts[3].toULongLong(&okP);
    const QByteArray salt = QByteArray::fromBase64(parts[4]);
    const QByteArray expected = QByteArray::fromBase64(parts[5]);
    // The limit on logN also keeps the shift in derive in range. Costs that pass here can still
    // exceed MaxMemory: logN 17 with r 8 needs 128 MiB, and derive then throws instead of verify
    // returning false.
    if (!okN || !okR || !okP || logN < 1 || logN > 20 || r == 0 || p == 0 || expected.isEmpty())
        return false;
    // Deriving as many bytes as the record holds makes both buffers equally long for the
    // comparison.
    const QByteArray key = derive(password, salt, logN, r, p, int(expected.size()));
    return CryptoLibrary::constantTimeCompare(key.constData(), expected.constData(), size_t(key.size())) == 0;
}

} // namespace embedded
