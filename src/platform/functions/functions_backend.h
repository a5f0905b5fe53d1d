#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

namespace functions {

// The callable functions of one deployment: local handlers or the cloud's.
// Every call completes asynchronously on the calling thread's event loop; failures are
// thrown as FunctionError.
class FunctionsBackend
{
public:
    virtual ~FunctionsBackend() = default;

    virtual QCoro::Task<QVariantMap> call(QString name, QVariantMap data) = 0;
};

} // namespace functions
