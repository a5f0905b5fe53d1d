/*
 * Reads one order line through a DocumentReader that carries the caller's origin into its errors.
 */
#include "models/order_item.h"

#include "models/document_reader.h"

OrderItem OrderItem::fromMap(const cloud::ValueMap &data, const QString &origin)
{
    const DocumentReader r(origin, data);
    OrderItem item;
    item.productId = r.string(QStringLiteral("productId"));
    item.name = r.string(QStringLiteral("name"));
    item.price = r.real(QStringLiteral("price"), 0.0);
    // A stored 2.7 gives 2; a missing quantity counts as one.
    item.quantity = r.truncatedInteger(QStringLiteral("quantity"), 1);
    return item;
}
