/*
 * Builds the settings part of a salon document as a nested field map, and joins several such maps
 * into one. Only the members of SalonSettings vary from caller to caller; the other percentages,
 * counts and switches are fixed in salonSettingsFields().
 */
#pragma once

#include <platform/cloud/value.h>

#include <QString>

#include <initializer_list>

namespace velora_cloud {

// The loyalty, promotion and review-reward settings of a salon; the defaults are what a new
// owner finds.
struct SalonSettings
{
    // Written as loyaltyConfig.expirationDays, next to a pointsNeverExpire that is fixed at false.
    int pointsExpirationDays = 30;
    bool aiPromosEnabled = false;
    bool googleReviewRewardEnabled = false;
    // Written even while empty, so the googleReviewReward map has its googleMapsUrl key in each
    // case.
    QString googleMapsUrl;
};

inline cloud::ValueMap salonSettingsFields(const SalonSettings &settings)
{
    using cloud::ValueMap;
    return {
        {QStringLiteral("rewardPointsEnabled"), true},
        {QStringLiteral("loyaltyConfig"),
         ValueMap{{QStringLiteral("cashbackPercent"), 5},
                  {QStringLiteral("expirationDays"), settings.pointsExpirationDays},
                  {QStringLiteral("pointsNeverExpire"), false}}},
        {QStringLiteral("aiPromosEnabled"), settings.aiPromosEnabled},
        {QStringLiteral("aiPromoConfig"),
         ValueMap{{QStringLiteral("topClientPercent"), 30},
                  {QStringLiteral("winBackPercent"), 20},
                  {QStringLiteral("winBackWeeks"), 3},
                  {QStringLiteral("loyalPercent"), 15},
                  {QStringLiteral("loyalMinVisits"), 10},
                  {QStringLiteral("birthdayEnabled"), true},
                  {QStringLiteral("birthdayPercent"), 20}}},
        {QStringLiteral("googleReviewReward"),
         ValueMap{{QStringLiteral("enabled"), settings.googleReviewRewardEnabled},
                  {QStringLiteral("discountPercent"), 10},
                  {QStringLiteral("googleMapsUrl"), settings.googleMapsUrl}}},
    };
}

// The parts one after the other, as one document's fields.
inline cloud::ValueMap joinedFields(std::initializer_list<cloud::ValueMap> parts)
{
    // Works on top-level keys only: a nested map such as loyaltyConfig goes in as one value, so
    // two parts that both hold it are not merged inside.
    cloud::ValueMap fields;
    for (const cloud::ValueMap &part : parts) {
        for (const auto &[key, value] : part)
            fields.insert(key, value);
    }
    return fields;
}

} // namespace velora_cloud
