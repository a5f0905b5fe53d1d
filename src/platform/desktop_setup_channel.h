#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <exception>

// The desktop host's setup channel: the methods the application can ask of the host it runs in.
class DesktopSetupChannel
{
public:
    static constexpr const char *Name = "com.fernwick.veloraDesktop/setup";

    // A method the host could not carry out; code() is "not-implemented" for an unknown method.
    class Failure : public std::exception
    {
    public:
        Failure(QString code, QString message);
        QString code() const { return m_code; }
        QString message() const { return m_message; }
        const char *what() const noexcept override { return m_what.constData(); }

    private:
        QString m_code;
        QString m_message;
        QByteArray m_what;
    };

    // "disableKeychainGroup": the default authentication client keeps its session in memory
    // for the rest of the run.
    QCoro::Task<void> invokeMethod(QString method);
};
