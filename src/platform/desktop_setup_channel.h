#pragma once

#include "platform/service_error.h"

#include <QCoro/QCoroTask>
#include <QString>

// The desktop host's setup channel: the methods the application can ask of the host it runs in.
class DesktopSetupChannel
{
public:
    static constexpr const char *kName = "com.fernwick.veloraDesktop/setup";

    // A method the host could not carry out; code() is "not-implemented" for an unknown method.
    class Failure : public ServiceError
    {
    public:
        using ServiceError::ServiceError;
    };

    // "disableKeychainGroup": the default authentication client keeps its session in memory
    // for the rest of the run.
    QCoro::Task<void> invokeMethod(QString method);
};
