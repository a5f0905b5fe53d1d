#pragma once

#include "platform/functions/function_error.h"
#include "platform/functions/functions_backend.h"

#include <memory>

namespace functions {

// The handle of the callable functions of one deployment.
class Functions
{
public:
    explicit Functions(std::shared_ptr<FunctionsBackend> backend);

    // The functions of the application's default app; set once at start-up.
    static Functions instance();
    static void setDefaultBackend(std::shared_ptr<FunctionsBackend> backend);
    static bool hasDefaultBackend();

    // Fails with FunctionError; "not-found" for a function the backend does not know.
    QCoro::Task<QVariantMap> call(const QString &name, const QVariantMap &data = {}) const;

    const std::shared_ptr<FunctionsBackend> &backend() const { return m_backend; }

private:
    std::shared_ptr<FunctionsBackend> m_backend;
};

} // namespace functions
