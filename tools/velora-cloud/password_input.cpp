/*
 * Reads secrets from standard input, with prompts and echo control only when it is a terminal.
 * Prompts go to standard error, which keeps standard output free for results. Both public
 * functions read through readLine, so they share the buffer of std::cin and successive calls take
 * successive lines.
 */
#include "password_input.h"

#include "tool_error.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace velora_cloud {

namespace {

// Counted in QString units, that is UTF-16 code units, not bytes.
constexpr int kMinimumLength = 6;

bool stdinIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

QString readLine(const char *what = "password")
{
    std::string line;
    // A last line without a newline is accepted, and so is an empty line, which the callers refuse
    // with their own message. Only the end of input with nothing read throws here.
    if (!std::getline(std::cin, line) && line.empty())
        throw ToolError(QStringLiteral("no %1 on standard input").arg(QLatin1String(what)));
    // Input with Windows line ends would otherwise leave a carriage return as the last character
    // of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

QString promptHidden(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
#ifdef Q_OS_WIN
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    GetConsoleMode(input, &mode);
    SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
    QString line;
    // The console mode outlives the program, so it is restored on the failing path as well.
    try {
        line = readLine();
    } catch (...) {
        SetConsoleMode(input, mode);
        throw;
    }
    SetConsoleMode(input, mode);
#else
    termios saved{};
    // Echo is switched off only if the present settings could be saved, as there would be nothing
    // to restore afterwards.
    const bool canHide = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (canHide) {
        termios hidden = saved;
        // Only the echo goes; line editing stays, so backspace still works.
        hidden.c_lflag &= ~ECHO;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    }
    QString line;
    try {
        line = readLine();
    } catch (...) {
        if (canHide)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
        throw;
    }
    if (canHide)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
#endif
    // The user's Enter was not echoed, so the line is ended here.
    std::fputs("\n", stderr);
    return line;
}

} // namespace

QString readResetCode()
{
    if (stdinIsTerminal()) {
        std::fputs("Reset code: ", stderr);
        std::fflush(stderr);
    }
    // Blanks around a code are dropped, while those of a password are kept as part of it.
    const QString code = readLine("reset code").trimmed();
    if (code.isEmpty())
        throw ToolError(QStringLiteral("the reset code is empty"));
    return code;
}

QString readNewPassword()
{
    QString password;
    if (stdinIsTerminal()) {
        password = promptHidden("Password: ");
        // A password that is too short is not asked for again: five characters go straight to the
        // length check below.
        if (password.size() >= kMinimumLength && promptHidden("Password again: ") != password)
            throw ToolError(QStringLiteral("the two passwords differ"));
    } else {
        password = readLine();
    }
    if (password.isEmpty())
        throw ToolError(QStringLiteral("the password is empty"));
    if (password.size() < kMinimumLength)
        throw ToolError(QStringLiteral("the password must have at least %1 characters").arg(kMinimumLength));
    return password;
}

} // namespace velora_cloud
