#pragma once

#include <QString>

namespace settings {

// The version of the installed product, from the build's project version ("1.0.0").
class AppVersion
{
public:
    static QString installed();
};

} // namespace settings
