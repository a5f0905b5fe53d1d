#pragma once

#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One promotion in `promotions`, made by the owner or by the automatic-promotion service.
struct PromotionModel
{
    QString id;
    QString salonId;
    QString title;
    QString description;
    QString type = QStringLiteral("percent"); // "percent", "conditional" or "code"
    std::optional<double> discountPercent;
    std::optional<QString> promoCode; // upper case
    std::optional<QStringList> applicableServiceNames; // nothing: every service
    std::optional<cloud::Timestamp> expiresAt;
    bool isActive = true;
    cloud::Timestamp createdAt = cloud::Timestamp::now();
    bool isAiGenerated = false;
    std::optional<QString> aiReason;
    std::optional<QString> targetedClientId;
    std::optional<QString> targetedClientName;
    std::optional<double> minAmount;
    std::optional<QStringList> validDays;
    std::optional<QString> validHoursStart; // "HH:mm"
    std::optional<QString> validHoursEnd;

    // Throws RecordError when a key has the wrong type.
    static PromotionModel fromDocument(const cloud::DocumentSnapshot &document);
    static PromotionModel fromMap(const QString &id, const cloud::ValueMap &data);

    // Optional fields without a value are left out.
    cloud::ValueMap toMap() const;

    // True exactly when expiresAt lies before now.
    bool isExpired(const cloud::Timestamp &now = cloud::Timestamp::now()) const;

private:
    static PromotionModel read(const DocumentReader &reader, const QString &id);
};
