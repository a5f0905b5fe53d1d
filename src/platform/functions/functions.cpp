#include "platform/functions/functions.h"

namespace functions {

namespace {

std::shared_ptr<FunctionsBackend> &defaultBackend()
{
    static std::shared_ptr<FunctionsBackend> backend;
    return backend;
}

} // namespace

Functions::Functions(std::shared_ptr<FunctionsBackend> backend) : m_backend(std::move(backend)) {}

Functions Functions::instance()
{
    if (!defaultBackend())
        throw FunctionError(QStringLiteral("internal"), QStringLiteral("No callable-functions backend was set up"));
    return Functions(defaultBackend());
}

void Functions::setDefaultBackend(std::shared_ptr<FunctionsBackend> backend)
{
    defaultBackend() = std::move(backend);
}

bool Functions::hasDefaultBackend()
{
    return bool(defaultBackend());
}

QCoro::Task<QVariantMap> Functions::call(const QString &name, const QVariantMap &data) const
{
    // Not a coroutine itself: the backend takes copies, so the caller's temporaries may go.
    return m_backend->call(name, data);
}

} // namespace functions
