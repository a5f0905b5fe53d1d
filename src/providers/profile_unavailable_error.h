#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// The signed-in account's profile could not be loaded after every attempt: the gate shows a
// failure rather than waiting for ever.
class ProfileUnavailableError : public std::runtime_error
{
public:
    explicit ProfileUnavailableError(const QString &uid)
        : std::runtime_error(QStringLiteral("No profile could be loaded for account %1").arg(uid).toStdString())
    {}
};
