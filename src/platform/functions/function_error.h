#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace functions {

// A callable function that failed: the code as the client libraries spell it
// ("failed-precondition", "invalid-argument", "not-found", "internal", ...) and a
// message meant for the person using the application (it may be empty).
class FunctionError : public std::exception
{
public:
    FunctionError(QString code, QString message);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    // "[failed-precondition] ..."
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace functions
