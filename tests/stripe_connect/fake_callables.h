#pragma once

#include "platform/functions/function_error.h"
#include "platform/functions/functions_backend.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

#include <chrono>
#include <functional>

// Callable functions that answer what the test says, on the next turn of the loop, and log
// the names called.
class FakeCallables : public functions::FunctionsBackend
{
public:
    using Handler = std::function<QVariantMap(const QString &name)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QStringList &calls() const { return m_calls; }

    QCoro::Task<QVariantMap> call(QString name, QVariantMap) override
    {
        m_calls.append(name);
        const Handler handler = m_handler;
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!handler)
            co_return QVariantMap();
        co_return handler(name);
    }

private:
    Handler m_handler;
    QStringList m_calls;
};
