#pragma once

#include <QString>

namespace velora_cloud {

// The password of a new account: asked for twice without echo when standard input is a
// terminal, else the first line of standard input. Never taken from the command line,
// where other users of the computer could read it. Throws ToolError when it is shorter
// than six characters.
QString readNewPassword();

} // namespace velora_cloud
