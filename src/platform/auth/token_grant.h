#pragma once

#include <QString>

namespace auth {

// What a backend hands out on sign-in and on each refresh.
struct TokenGrant
{
    QString uid;
    QString idToken;
    QString refreshToken;
    qint64 expiresInSeconds = 0;
};

} // namespace auth
