#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// A document that cannot become a record: a required key missing or a key of the wrong type.
// The message names the document and the field, e.g.
// `salons/abc: field "reviewCount": expected an integer, found a real`.
class RecordError : public std::exception
{
public:
    explicit RecordError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};
