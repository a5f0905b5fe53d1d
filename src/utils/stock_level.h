#pragma once

#include <QtGlobal>

// Where a shop product's stock stands against its low-stock threshold.
enum class StockLevel { Out, Low, Ok };

// Out at 0 or less, low from 1 up to and including the threshold, else fine.
StockLevel productStockLevel(qint64 stock, qint64 lowStockThreshold);

// A consumables item is low once its quantity has fallen to its minimum.
inline bool isInventoryLow(qint64 quantity, qint64 minQuantity)
{
    return quantity <= minQuantity;
}
