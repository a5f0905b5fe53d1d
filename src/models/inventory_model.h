#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One consumables stock item in `inventory`.
struct InventoryModel
{
    QString id;
    QString salonId;
    QString name;
    QString category = QStringLiteral("Produit");
    qint64 quantity = 0;
    qint64 minQuantity = 2; // low on stock at or below this level
    QString unit = QStringLiteral("unité");
    std::optional<double> price;
    cloud::Timestamp createdAt = cloud::Timestamp::now();

    // Throws RecordError when a key has the wrong type; quantity and minQuantity must be
    // stored integers (a real, even 2.0, fails).
    static InventoryModel fromDocument(const cloud::DocumentSnapshot &document);
    static InventoryModel fromMap(const QString &id, const cloud::ValueMap &data);

    cloud::ValueMap toMap() const;

    bool operator==(const InventoryModel &) const = default;

private:
    static InventoryModel read(const DocumentReader &reader, const QString &id);
};
