/*
 * Converts shop products between stored maps and ProductModel. Both factories pass a
 * DocumentReader to read(), where the keys and defaults are applied, and toMap() writes the fields
 * back under the same keys, without the id. Since it writes every field it knows, reading and
 * writing back can change what is stored.
 */
#include "models/product_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::ValueMap;

ProductModel ProductModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

ProductModel ProductModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("products/") + id, data), id);
}

ProductModel ProductModel::read(const DocumentReader &r, const QString &id)
{
    ProductModel p;
    p.id = id;
    p.salonId = r.string(QStringLiteral("salonId"));
    p.name = r.string(QStringLiteral("name"));
    p.description = r.string(QStringLiteral("description"));
    p.price = r.real(QStringLiteral("price"), 0.0);
    // A missing list reads as empty, but a single element that is not a text throws.
    p.images = r.stringList(QStringLiteral("images"));
    p.category = r.string(QStringLiteral("category"));
    // A stored 7.9 gives 7, and 0.9 gives 0.
    p.stock = r.truncatedInteger(QStringLiteral("stock"), 0);
    // Only a missing or null threshold becomes 5; a stored 0 stays 0.
    p.lowStockThreshold = r.truncatedInteger(QStringLiteral("lowStockThreshold"), 5);
    p.deliveryType = r.string(QStringLiteral("deliveryType"), QStringLiteral("pickup"));
    p.deliveryCities = r.stringList(QStringLiteral("deliveryCities"));
    p.deliveryFee = r.real(QStringLiteral("deliveryFee"), 0.0);
    p.deliveryDays = r.truncatedInteger(QStringLiteral("deliveryDays"), 0);
    // A product without this key counts as active.
    p.isActive = r.boolean(QStringLiteral("isActive"), true);
    p.createdAt = r.timestamp(QStringLiteral("createdAt"), cloud::Timestamp::now());
    return p;
}

ValueMap ProductModel::toMap() const
{
    // Defaults filled in by read() are written too: a document without `lowStockThreshold` comes
    // back with 5, one without `createdAt` with the moment it was read, and a stock of 7.9 as 7.
    // Keys that the model does not know are not in the result.
    return ValueMap{
        {QStringLiteral("salonId"), salonId},
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("price"), price},
        {QStringLiteral("images"), toValueList(images)},
        {QStringLiteral("category"), category},
        {QStringLiteral("stock"), stock},
        {QStringLiteral("lowStockThreshold"), lowStockThreshold},
        {QStringLiteral("deliveryType"), deliveryType},
        {QStringLiteral("deliveryCities"), toValueList(deliveryCities)},
        {QStringLiteral("deliveryFee"), deliveryFee},
        {QStringLiteral("deliveryDays"), deliveryDays},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("createdAt"), toStoredPrecision(createdAt)},
    };
}
