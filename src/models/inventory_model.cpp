/*
 * Converts stock items between stored maps and InventoryModel. Both factories wrap their data in a
 * DocumentReader and pass it to read(), which holds the keys and defaults; toMap() writes the same
 * keys. The id travels beside the map and is not written into it.
 */
#include "models/inventory_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::ValueMap;

InventoryModel InventoryModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

InventoryModel InventoryModel::fromMap(const QString &id, const ValueMap &data)
{
    // A bare map has no path, so one is built from the id for error messages.
    return read(DocumentReader(QStringLiteral("inventory/") + id, data), id);
}

InventoryModel InventoryModel::read(const DocumentReader &r, const QString &id)
{
    InventoryModel item;
    item.id = id;
    item.salonId = r.string(QStringLiteral("salonId"));
    item.name = r.string(QStringLiteral("name"));
    item.category = r.string(QStringLiteral("category"), QStringLiteral("Produit"));
    item.quantity = r.integer(QStringLiteral("quantity"), 0);
    item.minQuantity = r.integer(QStringLiteral("minQuantity"), 2);
    item.unit = r.string(QStringLiteral("unit"), QStringLiteral("unité"));
    // No default, so an unset price stays distinct from a price of 0.
    item.price = r.optionalReal(QStringLiteral("price"));
    // Without a stored date, two reads of the same data can give different times and so compare
    // unequal.
    item.createdAt = r.timestamp(QStringLiteral("createdAt"), cloud::Timestamp::now());
    return item;
}

ValueMap InventoryModel::toMap() const
{
    ValueMap map{
        {QStringLiteral("salonId"), salonId},         {QStringLiteral("name"), name},
        {QStringLiteral("category"), category},       {QStringLiteral("quantity"), quantity},
        {QStringLiteral("minQuantity"), minQuantity}, {QStringLiteral("unit"), unit},
    };
    // An unset price leaves the key out, which reads back as unset.
    if (price)
        map.insert(QStringLiteral("price"), *price);
    map.insert(QStringLiteral("createdAt"), toStoredPrecision(createdAt));
    return map;
}
