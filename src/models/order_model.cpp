/*
 * Builds orders from stored data and words their delivery method for display. Both factories lead
 * to read(), which takes the order's own fields from one DocumentReader and passes each element of
 * `items` to OrderItem::fromMap().
 */
#include "models/order_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::ValueMap;

OrderModel OrderModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

OrderModel OrderModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("orders/") + id, data), id);
}

OrderModel OrderModel::read(const DocumentReader &r, const QString &id)
{
    OrderModel o;
    o.id = id;
    o.clientName = r.string(QStringLiteral("clientName"));
    o.clientPhone = r.string(QStringLiteral("clientPhone"));
    o.clientAddress = r.optionalString(QStringLiteral("clientAddress"));
    // A missing list gives an order without lines.
    const QList<ValueMap> lines = r.mapList(QStringLiteral("items"));
    // The index counts from zero and goes into the line's origin. An error in one line is not
    // caught here, so it fails the whole order.
    for (qsizetype i = 0; i < lines.size(); ++i)
        o.items << OrderItem::fromMap(lines[i], QStringLiteral("%1, items[%2]").arg(r.origin()).arg(i));
    // Taken as stored and not recomputed from the lines: without the key the total is 0 even when
    // the lines have prices.
    o.totalPrice = r.real(QStringLiteral("totalPrice"), 0.0);
    o.deliveryFee = r.real(QStringLiteral("deliveryFee"), 0.0);
    o.deliveryMethod = r.string(QStringLiteral("deliveryMethod"), QStringLiteral("pickup"));
    o.paymentMethod = r.string(QStringLiteral("paymentMethod"), QStringLiteral("cod"));
    o.paymentStatus = r.optionalString(QStringLiteral("paymentStatus"));
    o.status = r.string(QStringLiteral("status"), QStringLiteral("pending"));
    o.createdAt = r.timestamp(QStringLiteral("createdAt"), cloud::Timestamp::now());
    return o;
}

QString OrderModel::deliveryLabel() const
{
    // Every value other than "pickup", an unknown or empty one included, is labelled as a
    // delivery. A missing key was read as "pickup" and gets the first label.
    return deliveryMethod == QLatin1String("pickup") ? QStringLiteral("Retrait au salon") : QStringLiteral("Livraison");
}
