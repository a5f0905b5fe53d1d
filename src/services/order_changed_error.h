#pragma once

#include "platform/cloud/cloud_error.h"

#include <QString>

// A status change refused because the order's stored status is no longer the one the owner
// acted on: someone else changed the order meanwhile.
class OrderChangedError : public cloud::CloudError
{
public:
    OrderChangedError(const QString &orderId, QString storedStatus);

    // As a card reads it: "pending" when the order has none.
    const QString &storedStatus() const { return m_storedStatus; }

private:
    QString m_storedStatus;
};
