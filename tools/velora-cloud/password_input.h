#pragma once

#include <QString>

namespace velora_cloud {

// A new password (of a new account, or after a reset): asked for twice without echo when standard input is a
// terminal, else the first line of standard input. Never taken from the command line,
// where other users of the computer could read it. Throws ToolError when it is shorter
// than six characters.
QString readNewPassword();
// The one-time code of a password reset, as the outbox shows it: the first line of standard input,
// asked for on a terminal.
QString readResetCode();

} // namespace velora_cloud
