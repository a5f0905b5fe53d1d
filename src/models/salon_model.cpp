/*
 * Converts a salon between its stored key-value form and SalonModel. Both entry points wrap their
 * data in a DocumentReader, which carries the document's path for error messages, and hand it to
 * read(), the one place where keys are checked and fallbacks chosen. toMap() goes the other way
 * but writes fewer keys than read() takes in, so a new field has to be considered in both. The
 * default settings maps serve read() as well as the member initialisers, which keeps a fresh model
 * and a sparse document in agreement.
 */
#include "models/salon_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Wraps each map in a Value of its own, since a document array holds Values; the order of the
// entries is kept and an empty list gives an empty array.
ValueList toMapList(const QList<ValueMap> &maps)
{
    ValueList list;
    list.reserve(maps.size());
    for (const ValueMap &map : maps)
        list << Value(map);
    return list;
}

// An unset optional becomes a null Value rather than a missing key, so a merged write of a model
// whose logoUrl was cleared replaces the old address instead of leaving it.
Value optionalValue(const std::optional<QString> &text)
{
    return text ? Value(*text) : Value();
}

Value optionalValue(const std::optional<double> &number)
{
    return number ? Value(*number) : Value();
}

} // namespace

// Used both as the initial value of loyaltyConfig and as the fallback in read(), so changing a
// number here changes new salons and also stored ones that have no such key.
ValueMap SalonModel::defaultLoyaltyConfig()
{
    return ValueMap{{QStringLiteral("cashbackPercent"), 5},
                    {QStringLiteral("expirationDays"), 30},
                    {QStringLiteral("pointsNeverExpire"), false}};
}

ValueMap SalonModel::defaultAiPromoConfig()
{
    return ValueMap{{QStringLiteral("topClientPercent"), 30}, {QStringLiteral("winBackPercent"), 20},
                    {QStringLiteral("winBackWeeks"), 3},      {QStringLiteral("loyalPercent"), 15},
                    {QStringLiteral("loyalMinVisits"), 10},   {QStringLiteral("birthdayEnabled"), true},
                    {QStringLiteral("birthdayPercent"), 20}};
}

ValueMap SalonModel::defaultGoogleReviewReward()
{
    return ValueMap{{QStringLiteral("enabled"), false},
                    {QStringLiteral("discountPercent"), 10},
                    {QStringLiteral("googleMapsUrl"), QString()}};
}

SalonModel SalonModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

// The path is built from the id so that errors read as they do for a real document: id "abc" is
// reported as `salons/abc`.
SalonModel SalonModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("salons/") + id, data), id);
}

SalonModel SalonModel::read(const DocumentReader &r, const QString &id)
{
    // Starts from the member defaults of the struct; a field that is not assigned below, as can
    // happen to timezone, keeps its default.
    SalonModel s;
    s.id = id;
    s.ownerId = r.string(QStringLiteral("ownerId"));
    s.name = r.string(QStringLiteral("name"));
    s.address = r.string(QStringLiteral("address"));
    s.city = r.string(QStringLiteral("city"));
    s.description = r.string(QStringLiteral("description"));
    s.category = r.string(QStringLiteral("category"));
    s.rating = r.real(QStringLiteral("rating"), 0.0);
    s.reviewCount = r.integer(QStringLiteral("reviewCount"), 0);
    s.images = r.stringList(QStringLiteral("images"));
    s.logoUrl = r.optionalString(QStringLiteral("logoUrl"));
    s.workingHours = r.map(QStringLiteral("workingHours"));
    s.closedDates = r.stringList(QStringLiteral("closedDates"));
    s.services = r.mapList(QStringLiteral("services"));
    s.serviceCategories = r.stringList(QStringLiteral("serviceCategories"));
    s.servicePacks = r.mapList(QStringLiteral("servicePacks"));
    s.dismissedSetupTasks = r.stringList(QStringLiteral("dismissedSetupTasks"));
    s.latitude = r.optionalReal(QStringLiteral("latitude"));
    s.longitude = r.optionalReal(QStringLiteral("longitude"));
    // The only key here without a fallback: a made-up creation time would look like a real one, so
    // its absence fails the whole read.
    s.createdAt = r.requiredTimestamp(QStringLiteral("createdAt"));
    // Links are shown as text whatever was stored; a null address is an empty one.
    for (const auto &[key, value] : r.map(QStringLiteral("socialLinks")))
        s.socialLinks.insert(key, value.isNull() ? QString() : DocumentReader::textForm(value));
    s.rewardPointsEnabled = r.boolean(QStringLiteral("rewardPointsEnabled"), true);
    s.loyaltyConfig = r.map(QStringLiteral("loyaltyConfig"), defaultLoyaltyConfig());
    s.aiPromosEnabled = r.boolean(QStringLiteral("aiPromosEnabled"), false);
    s.aiPromoConfig = r.map(QStringLiteral("aiPromoConfig"), defaultAiPromoConfig());
    s.googleReviewReward = r.map(QStringLiteral("googleReviewReward"), defaultGoogleReviewReward());
    // The fallbacks for currency and salonType repeat the member initialisers in the header;
    // change both places together, or new models and sparse documents will differ.
    s.currency = r.string(QStringLiteral("currency"), QStringLiteral("MAD"));
    s.salonType = r.string(QStringLiteral("salonType"), QStringLiteral("femme"));
    // Any unusable zone falls back instead of failing: the salon must stay readable.
    const Value *zone = r.present(QStringLiteral("timezone"));
    // The null test must come first, as an absent key gives no Value to inspect. Trimming serves
    // only the test for blank text: "   ", a number or a missing key leaves "Africa/Casablanca",
    // while accepted text is kept exactly as stored.
    if (zone && zone->type() == Value::Type::String && !zone->toString().trimmed().isEmpty())
        s.timezone = zone->toString();
    return s;
}

ValueMap SalonModel::toMap() const
{
    // socialLinks holds plain strings, so it is rebuilt as a map of Values. A link stored as
    // another type was turned into text by read() and is written back as text.
    ValueMap links;
    for (auto it = socialLinks.cbegin(); it != socialLinks.cend(); ++it)
        links.insert(it.key(), it.value());
    return ValueMap{
        {QStringLiteral("ownerId"), ownerId},
        {QStringLiteral("name"), name},
        {QStringLiteral("address"), address},
        {QStringLiteral("city"), city},
        {QStringLiteral("description"), description},
        {QStringLiteral("category"), category},
        {QStringLiteral("rating"), rating},
        {QStringLiteral("reviewCount"), reviewCount},
        {QStringLiteral("images"), toValueList(images)},
        {QStringLiteral("logoUrl"), optionalValue(logoUrl)},
        {QStringLiteral("workingHours"), workingHours},
        {QStringLiteral("closedDates"), toValueList(closedDates)},
        {QStringLiteral("services"), toMapList(services)},
        {QStringLiteral("serviceCategories"), toValueList(serviceCategories)},
        {QStringLiteral("latitude"), optionalValue(latitude)},
        {QStringLiteral("longitude"), optionalValue(longitude)},
        {QStringLiteral("createdAt"), toStoredPrecision(createdAt)},
        {QStringLiteral("socialLinks"), links},
        {QStringLiteral("rewardPointsEnabled"), rewardPointsEnabled},
        {QStringLiteral("loyaltyConfig"), loyaltyConfig},
        {QStringLiteral("aiPromosEnabled"), aiPromosEnabled},
        {QStringLiteral("aiPromoConfig"), aiPromoConfig},
        {QStringLiteral("googleReviewReward"), googleReviewReward},
        {QStringLiteral("salonType"), salonType},
        {QStringLiteral("timezone"), timezone},
    };
}

// Both sides are compared as text, so the format has to match exactly. 7 March 2025 gives year
// 2025, month 3 padded to "03" and day 7 padded to "07", hence "2025-03-07"; an entry stored as
// "2025-3-7" would not match. The plain %1 markers keep the digits independent of the user's
// locale.
bool SalonModel::isClosedOnDate(const QDate &date) const
{
    const QString text = QStringLiteral("%1-%2-%3")
                             .arg(date.year())
                             .arg(date.month(), 2, 10, QLatin1Char('0'))
                             .arg(date.day(), 2, 10, QLatin1Char('0'));
    return closedDates.contains(text);
}
