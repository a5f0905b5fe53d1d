#pragma once

#include "models/order_item.h"

#include <QList>
#include <QString>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One shop order in `orders`; orders are created outside this system.
struct OrderModel
{
    QString id;
    QString clientName;
    QString clientPhone;
    std::optional<QString> clientAddress;
    QList<OrderItem> items;
    double totalPrice = 0.0; // the lines' total, delivery fee not included
    double deliveryFee = 0.0;
    QString deliveryMethod = QStringLiteral("pickup"); // "pickup" or "delivery"
    QString paymentMethod = QStringLiteral("cod"); // "cod" or "card"
    std::optional<QString> paymentStatus; // "paid"
    QString status = QStringLiteral("pending"); // "pending", "confirmed", "delivered", "cancelled"
    cloud::Timestamp createdAt = cloud::Timestamp::now();

    // Throws RecordError when a key has the wrong type or a line is not a map.
    static OrderModel fromDocument(const cloud::DocumentSnapshot &document);
    static OrderModel fromMap(const QString &id, const cloud::ValueMap &data);

    // French in every interface language.
    QString deliveryLabel() const;

private:
    static OrderModel read(const DocumentReader &reader, const QString &id);
};
