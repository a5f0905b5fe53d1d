/*
 * Returns the version fixed at compile time by the VELORA_VERSION macro.
 */
#include "platform/settings/app_version.h"

namespace settings {

QString AppVersion::installed()
{
    return QStringLiteral(VELORA_VERSION);
}

} // namespace settings
