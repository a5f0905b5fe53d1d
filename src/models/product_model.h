#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One product of the online shop, in `products`.
struct ProductModel
{
    QString id;
    QString salonId;
    QString name;
    QString description;
    double price = 0.0;
    QStringList images; // download addresses, up to three
    QString category;
    qint64 stock = 0;
    qint64 lowStockThreshold = 5;
    QString deliveryType = QStringLiteral("pickup"); // "pickup", "national" or "cities"
    QStringList deliveryCities;
    double deliveryFee = 0.0;
    qint64 deliveryDays = 0;
    bool isActive = true;
    cloud::Timestamp createdAt = cloud::Timestamp::now();

    // Throws RecordError when a key has the wrong type. Whole-number fields accept reals,
    // cut to their integer part.
    static ProductModel fromDocument(const cloud::DocumentSnapshot &document);
    static ProductModel fromMap(const QString &id, const cloud::ValueMap &data);

    cloud::ValueMap toMap() const;

private:
    static ProductModel read(const DocumentReader &reader, const QString &id);
};
