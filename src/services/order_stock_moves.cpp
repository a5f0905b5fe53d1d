/*
 * Decides whether an order's status keeps its goods out of stock and totals its lines per product.
 * Lines that cannot move stock are skipped, and the rest are merged, so a caller gets one entry
 * for each product.
 */
#include "services/order_stock_moves.h"

#include "models/document_reader.h"

#include <algorithm>
#include <limits>

bool OrderStockMoves::holdsStock(const QString &status)
{
    return status == QLatin1String("confirmed") || status == QLatin1String("delivered");
}

QList<std::pair<QString, qint64>> OrderStockMoves::quantities(const QString &orderPath, const cloud::ValueMap &order,
                                                              const std::optional<QStringList> &onlyProducts)
{
    const DocumentReader reader(orderPath, order);
    const QList<cloud::ValueMap> lines = reader.mapList(QStringLiteral("items"));
    QList<std::pair<QString, qint64>> moves;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The line's index goes into the reader's path, so an error can point at the faulty line.
        const DocumentReader line(QStringLiteral("%1, items[%2]").arg(orderPath).arg(i), lines.at(i));
        const QString productId = line.string(QStringLiteral("productId"));
        // A missing quantity reads as 0 and is skipped below, as is 0.9; 2.7 counts as 2.
        const qint64 quantity = line.truncatedInteger(QStringLiteral("quantity"), 0);
        // A slash would name a document outside `products`.
        if (productId.isEmpty() || productId.contains(QLatin1Char('/')) || quantity < 1)
            continue;
        if (onlyProducts && !onlyProducts->contains(productId))
            continue;
        // Lines of 2 a, 1 b and 3 a give a 5, then b 1.
        auto existing = std::find_if(moves.begin(), moves.end(),
                                     [&productId](const auto &move) { return move.first == productId; });
        if (existing == moves.end())
            moves.append(std::make_pair(productId, quantity));
        else if (__builtin_add_overflow(existing->second, quantity, &existing->second))
            existing->second = std::numeric_limits<qint64>::max();
    }
    return moves;
}
