/*
 * Zero is tested first, so an empty stock is Out whatever the threshold.
 */
#include "utils/stock_level.h"

StockLevel productStockLevel(qint64 stock, qint64 lowStockThreshold)
{
    if (stock <= 0)
        return StockLevel::Out;
    if (stock <= lowStockThreshold)
        return StockLevel::Low;
    return StockLevel::Ok;
}
