#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace auth {

// The signed-in account as the authentication service knows it.
struct User
{
    QString uid;
    QString email;
    QStringList providerIds; // "password", "phone"
    QDateTime lastSignInTime; // UTC

    bool operator==(const User &) const = default;
};

} // namespace auth
