#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace http {

// A request that got no answer: no connection, a time-out, an aborted transfer.
class HttpError : public std::exception
{
public:
    explicit HttpError(QString message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

} // namespace http
