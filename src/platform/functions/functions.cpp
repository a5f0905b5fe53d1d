/*
 * Forwards calls to a backend that is shared between handles. The default backend has to be set
 * before instance() is used, or instance() throws; a handle keeps the backend it was made with.
 */
#include "platform/functions/functions.h"

#include "platform/default_instance.h"

namespace functions {

Functions::Functions(std::shared_ptr<FunctionsBackend> backend) : m_backend(std::move(backend)) {}

Functions Functions::instance()
{
    // The lambda only builds the error for the case that no backend is set.
    return Functions(DefaultInstance<FunctionsBackend>::require([] {
        return FunctionError(QStringLiteral("internal"), QStringLiteral("No callable-functions backend was set up"));
    }));
}

void Functions::setDefaultBackend(std::shared_ptr<FunctionsBackend> backend)
{
    DefaultInstance<FunctionsBackend>::set(std::move(backend));
}

bool Functions::hasDefaultBackend()
{
    return DefaultInstance<FunctionsBackend>::isSet();
}

QCoro::Task<QVariantMap> Functions::call(const QString &name, const QVariantMap &data) const
{
    // Not a coroutine itself: the backend takes copies, so the caller's temporaries may go.
    return m_backend->call(name, data);
}

} // namespace functions
