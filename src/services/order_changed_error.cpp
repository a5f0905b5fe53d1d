/*
 * Reports a stale order status as FailedPrecondition; the base class formats storedStatus before
 * the member moves it away.
 */
#include "services/order_changed_error.h"

OrderChangedError::OrderChangedError(const QString &orderId, QString storedStatus)
    : cloud::CloudError(
        cloud::ErrorCode::FailedPrecondition,
        QStringLiteral("Order %1 changed meanwhile: its status is now \"%2\"").arg(orderId, storedStatus)),
      m_storedStatus(std::move(storedStatus))
{}
