#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A failed call of a cloud service: the code as the client libraries spell it
// ("wrong-password", "failed-precondition", "object-not-found", ...) and a message.
// Each service throws its own subclass, so callers can tell the services apart.
class ServiceError : public std::exception
{
public:
    ServiceError(QString code, QString message);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    // "[code] message"
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};
