#pragma once

#include "platform/cloud/value.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// The owner's salon: one `salons` document. Embedded service and pack entries are kept as
// read; a page that edits one works on a copy and writes the whole list back.
struct SalonModel
{
    QString id;
    QString ownerId;
    QString name;
    QString address;
    QString city;
    QString description;
    QString category;
    double rating = 0.0;
    qint64 reviewCount = 0;
    QStringList images;
    std::optional<QString> logoUrl;
    cloud::ValueMap workingHours; // French day name -> {isOpen, open, close}
    QStringList closedDates; // "2025-03-07"
    QList<cloud::ValueMap> services;
    QStringList serviceCategories;
    QList<cloud::ValueMap> servicePacks;
    QStringList dismissedSetupTasks;
    std::optional<double> latitude;
    std::optional<double> longitude;
    cloud::Timestamp createdAt;
    QMap<QString, QString> socialLinks;
    bool rewardPointsEnabled = true;
    cloud::ValueMap loyaltyConfig = defaultLoyaltyConfig();
    bool aiPromosEnabled = false;
    cloud::ValueMap aiPromoConfig = defaultAiPromoConfig();
    cloud::ValueMap googleReviewReward = defaultGoogleReviewReward();
    QString currency = QStringLiteral("MAD");
    QString salonType = QStringLiteral("femme");
    QString timezone = QStringLiteral("Africa/Casablanca");

    // Throws RecordError on a missing createdAt or a key of the wrong type.
    static SalonModel fromDocument(const cloud::DocumentSnapshot &document);
    static SalonModel fromMap(const QString &id, const cloud::ValueMap &data);

    // Never holds id, servicePacks, dismissedSetupTasks or currency, so a merged write
    // leaves those keys of the document as they are.
    cloud::ValueMap toMap() const;

    // Whether the date's own calendar fields, written yyyy-MM-dd, are listed in closedDates.
    bool isClosedOnDate(const QDate &date) const;

    // The settings used when the whole key is absent from the document.
    static cloud::ValueMap defaultLoyaltyConfig();
    static cloud::ValueMap defaultAiPromoConfig();
    static cloud::ValueMap defaultGoogleReviewReward();

private:
    static SalonModel read(const DocumentReader &reader, const QString &id);
};
