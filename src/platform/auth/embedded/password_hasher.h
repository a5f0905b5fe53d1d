#pragma once

#include <QByteArray>
#include <QString>

namespace embedded {

// scrypt records of local account passwords: "scrypt$<log2 N>$<r>$<p>$<salt>$<key>" (base64),
// so that the parameters can change without breaking stored records.
class PasswordHasher
{
public:
    static QByteArray hash(const QString &password);
    // Constant-time comparison; false for a malformed record.
    static bool verify(const QString &password, const QByteArray &record);
};

} // namespace embedded
