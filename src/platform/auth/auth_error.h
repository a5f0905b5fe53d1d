#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace auth {

// A failed authentication call; code() is the client libraries' code string
// ("wrong-password", "keychain-error", ...).
class AuthError : public std::exception
{
public:
    AuthError(QString code, QString message);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    // "[wrong-password] The password is invalid."
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace auth
