#pragma once

#include "platform/cloud/value.h"

#include <QString>

// One line of a shop order (an element of the order's `items`).
struct OrderItem
{
    QString productId;
    QString name;
    double price = 0.0; // unit price
    qint64 quantity = 1;

    // origin names the line in error messages ("orders/abc, items[2]").
    // Throws RecordError when a key has the wrong type.
    static OrderItem fromMap(const cloud::ValueMap &data, const QString &origin = QStringLiteral("order line"));
};
