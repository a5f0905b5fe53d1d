/*
 * Converts promotions between stored maps and PromotionModel, and tells whether one has run out.
 * Both factories go through read(), which keeps missing optional keys as unset instead of giving
 * them a default. toMap() leaves those keys out again, so unset and empty stay distinct over a
 * round trip.
 */
#include "models/promotion_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::ValueMap;

PromotionModel PromotionModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

PromotionModel PromotionModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("promotions/") + id, data), id);
}

PromotionModel PromotionModel::read(const DocumentReader &r, const QString &id)
{
    PromotionModel p;
    p.id = id;
    p.salonId = r.string(QStringLiteral("salonId"));
    p.title = r.string(QStringLiteral("title"));
    p.description = r.string(QStringLiteral("description"));
    // The type defaults to "percent" while the percentage itself has no default, so a promotion
    // can have this type and no discountPercent.
    p.type = r.string(QStringLiteral("type"), QStringLiteral("percent"));
    p.discountPercent = r.optionalReal(QStringLiteral("discountPercent"));
    p.promoCode = r.optionalString(QStringLiteral("promoCode"));
    // Unset when the key is missing, which differs from a stored empty list; toMap() keeps the two
    // apart.
    p.applicableServiceNames = r.optionalStringList(QStringLiteral("applicableServiceNames"));
    p.expiresAt = r.optionalTimestamp(QStringLiteral("expiresAt"));
    p.isActive = r.boolean(QStringLiteral("isActive"), true);
    p.createdAt = r.timestamp(QStringLiteral("createdAt"), cloud::Timestamp::now());
    p.isAiGenerated = r.boolean(QStringLiteral("isAiGenerated"), false);
    p.aiReason = r.optionalString(QStringLiteral("aiReason"));
    p.targetedClientId = r.optionalString(QStringLiteral("targetedClientId"));
    p.targetedClientName = r.optionalString(QStringLiteral("targetedClientName"));
    p.minAmount = r.optionalReal(QStringLiteral("minAmount"));
    p.validDays = r.optionalStringList(QStringLiteral("validDays"));
    // The hours are kept as plain text; their format is not checked here.
    p.validHoursStart = r.optionalString(QStringLiteral("validHoursStart"));
    p.validHoursEnd = r.optionalString(QStringLiteral("validHoursEnd"));
    return p;
}

ValueMap PromotionModel::toMap() const
{
    // These four are written even when empty; the optional fields follow through the helpers
    // below.
    ValueMap map{
        {QStringLiteral("salonId"), salonId},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), description},
        {QStringLiteral("type"), type},
    };
    // The helpers fill the local map by reference and add nothing for an unset value. A text that
    // is set but empty is still written.
    const auto putText = [&map](const QString &key, const std::optional<QString> &text) {
        if (text)
            map.insert(key, *text);
    };
    // A list that is set but empty is written as an empty list, not left out.
    const auto putTexts = [&map](const QString &key, const std::optional<QStringList> &texts) {
        if (texts)
            map.insert(key, toValueList(*texts));
    };
    const auto putReal = [&map](const QString &key, const std::optional<double> &number) {
        if (number)
            map.insert(key, *number);
    };
    putReal(QStringLiteral("discountPercent"), discountPercent);
    putText(QStringLiteral("promoCode"), promoCode);
    putTexts(QStringLiteral("applicableServiceNames"), applicableServiceNames);
    // Handled apart from the helpers because the time must be cut to the stored precision. Without
    // a date there is no key, and the promotion reads back as one that does not expire.
    if (expiresAt)
        map.insert(QStringLiteral("expiresAt"), toStoredPrecision(*expiresAt));
    map.insert(QStringLiteral("isActive"), isActive);
    map.insert(QStringLiteral("createdAt"), toStoredPrecision(createdAt));
    map.insert(QStringLiteral("isAiGenerated"), isAiGenerated);
    putText(QStringLiteral("aiReason"), aiReason);
    putText(QStringLiteral("targetedClientId"), targetedClientId);
    putText(QStringLiteral("targetedClientName"), targetedClientName);
    putReal(QStringLiteral("minAmount"), minAmount);
    putTexts(QStringLiteral("validDays"), validDays);
    putText(QStringLiteral("validHoursStart"), validHoursStart);
    putText(QStringLiteral("validHoursEnd"), validHoursEnd);
    return map;
}

bool PromotionModel::isExpired(const cloud::Timestamp &now) const
{
    // Strictly before: a promotion is not yet expired at the exact instant of expiresAt, and one
    // without a date never is. isActive plays no part, so a caller that needs both must check it
    // separately.
    return expiresAt && *expiresAt < now;
}
