#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// How a shop order's lines move the products' stock.
class OrderStockMoves
{
public:
    // "confirmed" and "delivered": the order's quantities are out of stock.
    static bool holdsStock(const QString &status);

    // The quantity of each product named by the order's `items`, summed over the lines
    // that name it, in order of first appearance. Lines without a product, with a
    // product identifier holding a slash (not a `products` document) or with a
    // quantity below 1 (a real is cut toward zero) are left out, and with onlyProducts,
    // lines of other products. Throws RecordError on a line that is not a map, a productId
    // that is not a text or a quantity that is not a number.
    static QList<std::pair<QString, qint64>> quantities(const QString &orderPath, const cloud::ValueMap &order,
                                                        const std::optional<QStringList> &onlyProducts = {});
};
