#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace storage {

// A failed storage call: the code as the client libraries spell it ("object-not-found",
// "invalid-argument", "invalid-url", "unknown", ...) and a message.
class StorageError : public std::exception
{
public:
    StorageError(QString code, QString message);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    // "[object-not-found] ..."
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_code;
    QString m_message;
    QByteArray m_what;
};

} // namespace storage
