#pragma once

#include <QString>
#include <exception>

namespace velora_cloud {

// A failure of one command: the message for standard error and the process's exit code.
class ToolError : public std::exception
{
public:
    static constexpr int kFailure = 1;
    static constexpr int kUsage = 2;

    explicit ToolError(QString message, int exitCode = kFailure)
        : m_message(std::move(message)), m_exitCode(exitCode), m_what(m_message.toUtf8())
    {}

    QString message() const { return m_message; }
    int exitCode() const { return m_exitCode; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    int m_exitCode;
    QByteArray m_what;
};

} // namespace velora_cloud
