#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

namespace auth {

// Where the signed-in session is kept between runs. Failures throw AuthError "keychain-error".
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // nullopt when nothing is stored under key.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QByteArray secret) = 0;
    // Removing a missing entry succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace auth
