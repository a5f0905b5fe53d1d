#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>

#include <optional>

// The card-payment account as the server last wrote it into the salon document's
// `stripeConnect` map. A value of the wrong kind counts as absent.
struct ConnectAccount
{
    enum class Status { NotConnected, Pending, Active };

    std::optional<QString> accountId;
    bool chargesEnabled = false;
    bool payoutsEnabled = false;
    std::optional<QString> disabledReason;
    QStringList requirementsCurrentlyDue; // in the server's order

    // From the whole salon document; a missing document is an empty map.
    static ConnectAccount fromSalonDocument(const cloud::ValueMap &salon);

    Status status() const;
};

// A deposit field of the salon document as a real: any stored number, else 0.
double depositValue(const cloud::ValueMap &salon, const QString &key);
