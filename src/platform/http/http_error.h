#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace http {

// A request that got no answer: no connection, a time-out, an aborted transfer. The code is
// "deadline-exceeded" for a time-out, "unavailable" for no answer, "internal" when no client could
// make the request.
class HttpError : public std::exception
{
public:
    HttpError(QString code, QString message);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace http
