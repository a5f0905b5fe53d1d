// Every record kind against documents it must refuse, and the conversions it must accept.
#include "models/appointment_model.h"
#include "models/charge_model.h"
#include "models/client_summary_model.h"
#include "models/conversation_model.h"
#include "models/document_reader.h"
#include "models/inventory_model.h"
#include "models/message_model.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "models/promotion_model.h"
#include "models/record_error.h"
#include "models/review_reward_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "models/user_model.h"

#include "cloud/value_printer.h"

#include "platform/cloud/snapshot.h"

#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Given to the timestamps a kind requires, and expected back unchanged by the review reward
// defaults.
const Timestamp someInstant{1'741'338'000, 123'456'000};

// The smallest document each kind accepts: only what it requires.
ValueMap minimalDocument(const QString &kind)
{
    // These kinds refuse a document without createdAt. Members, products, orders and others also
    // have that field but fall back to the moment of reading, so they are not listed here.
    if (kind == QLatin1String("salon") || kind == QLatin1String("reviewReward") || kind == QLatin1String("user"))
        return ValueMap{{QStringLiteral("createdAt"), someInstant}};
    if (kind == QLatin1String("appointment"))
        return ValueMap{{QStringLiteral("dateTime"), someInstant}, {QStringLiteral("createdAt"), someInstant}};
    // The remaining kinds can be read from an empty document. A kind name that is not known also
    // ends up here.
    return {};
}

// An unset optional becomes null and a set one keeps its text, so an empty text and no text stay
// different in the comparison.
Value text(const std::optional<QString> &value)
{
    return value ? Value(*value) : Value();
}

// Same rule for numbers: a set 0.0 stays a number, and just the unset state becomes null.
Value real(const std::optional<double> &value)
{
    return value ? Value(*value) : Value();
}

// An empty list gives an empty list value and not null, which is what the defaults expect for
// plain list fields.
Value texts(const QStringList &list)
{
    ValueList values;
    for (const QString &item : list)
        values.append(item);
    return values;
}

// This overload serves the optional lists, such as selectedOptions. Unset gives null, while a list
// that is set but empty goes through the overload above and stays a list.
Value texts(const std::optional<QStringList> &list)
{
    return list ? texts(*list) : Value();
}

// Wraps the maps one by one in their order; used for the salon's services and service packs.
Value maps(const QList<ValueMap> &list)
{
    ValueList values;
    for (const ValueMap &item : list)
        values.append(item);
    return values;
}

// The record read from the document as the given kind, written as plain values: nothing as null,
// texts, numbers and truth values as such, lists and maps of those.
ValueMap recordOf(const QString &kind, const ValueMap &data)
{
    // The table is built once, on the first call, and its functions capture nothing, so the calls
    // share no other state. Its keys must match the kind names used in minimalDocument,
    // defaultsOf, idOf and the test rows. The entries of a record stand in the same order as in
    // defaultsOf, because the two key lists are later compared as lists.
    static const QHash<QString, std::function<ValueMap(const ValueMap &)>> readers{
        {QStringLiteral("salon"),
         [](const ValueMap &d) {
             // The identifier is a fixed one and is not written into the record; idOf checks
             // identifiers separately. The required createdAt is left out too, as its own tests
             // cover it.
             const SalonModel s = SalonModel::fromMap(QStringLiteral("s1"), d);
             // The links are copied entry by entry into a ValueMap, so that they can be compared
             // as one nested value.
             ValueMap links;
             for (auto it = s.socialLinks.cbegin(); it != s.socialLinks.cend(); ++it)
                 links.insert(it.key(), it.value());
             return ValueMap{{"ownerId", s.ownerId},
                             {"name", s.name},
                             {"address", s.address},
                             {"city", s.city},
                             {"description", s.description},
                             {"category", s.category},
                             {"rating", s.rating},
                             {"reviewCount", s.reviewCount},
                             {"images", texts(s.images)},
                             {"logoUrl", text(s.logoUrl)},
                             {"workingHours", s.workingHours},
                             {"closedDates", texts(s.closedDates)},
                             {"services", maps(s.services)},
                             {"serviceCategories", texts(s.serviceCategories)},
                             {"servicePacks", maps(s.servicePacks)},
                             {"dismissedSetupTasks", texts(s.dismissedSetupTasks)},
                             {"latitude", real(s.latitude)},
                             {"longitude", real(s.longitude)},
                             {"socialLinks", links},
                             {"rewardPointsEnabled", s.rewardPointsEnabled},
                             {"loyaltyConfig", s.loyaltyConfig},
                             {"aiPromosEnabled", s.aiPromosEnabled},
                             {"aiPromoConfig", s.aiPromoConfig},
                             {"googleReviewReward", s.googleReviewReward},
                             {"currency", s.currency},
                             {"salonType", s.salonType},
                             {"timezone", s.timezone}};
         }},
        {QStringLiteral("appointment"),
         [](const ValueMap &d) {
             // dateTime and createdAt are required and have no default, so they are not written
             // out. The optional truth value is wrapped by hand because the helpers above cover
             // just texts, numbers and lists.
             const AppointmentModel a = AppointmentModel::fromMap(QStringLiteral("a1"), d);
             return ValueMap{
                 {"clientId", a.clientId},
                 {"salonId", a.salonId},
                 {"salonName", a.salonName},
                 {"serviceName", a.serviceName},
                 {"price", a.price},
                 {"status", a.status},
                 {"durationMinutes", a.durationMinutes},
                 {"clientName", text(a.clientName)},
                 {"clientPhone", text(a.clientPhone)},
                 {"assignedMemberId", text(a.assignedMemberId)},
                 {"assignedMemberName", text(a.assignedMemberName)},
                 {"groupId", text(a.groupId)},
                 {"selectedOptions", texts(a.selectedOptions)},
                 {"selectedDesignUrl", text(a.selectedDesignUrl)},
                 {"selectedDesignIsVideo", a.selectedDesignIsVideo ? Value(*a.selectedDesignIsVideo) : Value()},
                 {"managementToken", text(a.managementToken)},
                 {"paymentStatus", text(a.paymentStatus)},
                 {"paymentAmount", real(a.paymentAmount)},
                 {"paymentCurrency", text(a.paymentCurrency)}};
         }},
        {QStringLiteral("member"),
         [](const ValueMap &d) {
             const TeamMemberModel m = TeamMemberModel::fromMap(QStringLiteral("m1"), d);
             // The slots are nested two deep: a day maps to a list of texts. With 2025-03-07
             // holding one slot, the result is a map with that day as its key and a list of one
             // text.
             ValueMap slots;
             for (auto it = m.unavailableSlots.cbegin(); it != m.unavailableSlots.cend(); ++it)
                 slots.insert(it.key(), texts(it.value()));
             return ValueMap{{"salonId", m.salonId},
                             {"name", m.name},
                             {"role", m.role},
                             {"pinHash", m.pinHash},
                             {"phone", text(m.phone)},
                             {"isActive", m.isActive},
                             {"createdAt", m.createdAt},
                             {"unavailableDates", texts(m.unavailableDates)},
                             {"unavailableSlots", slots},
                             {"assignedServiceNames", texts(m.assignedServiceNames)},
                             {"photoUrl", text(m.photoUrl)}};
         }},
        {QStringLiteral("product"),
         [](const ValueMap &d) {
             // Stock and threshold are written with the type the model holds, which has to agree
             // with the integers 0 and 5 in defaultsOf.
             const ProductModel p = ProductModel::fromMap(QStringLiteral("p1"), d);
             return ValueMap{{"salonId", p.salonId},
                             {"name", p.name},
                             {"price", p.price},
                             {"images", texts(p.images)},
                             {"stock", p.stock},
                             {"lowStockThreshold", p.lowStockThreshold},
                             {"deliveryType", p.deliveryType},
                             {"deliveryFee", p.deliveryFee},
                             {"deliveryDays", p.deliveryDays},
                             {"isActive", p.isActive},
                             {"createdAt", p.createdAt}};
         }},
        {QStringLiteral("order"),
         [](const ValueMap &d) {
             const OrderModel o = OrderModel::fromMap(QStringLiteral("o1"), d);
             // The order lines are objects of their own type, so they are spelled out as maps
             // before they can go into a value list.
             ValueList items;
             for (const OrderItem &item : o.items)
                 items.append(ValueMap{{"productId", item.productId},
                                       {"name", item.name},
                                       {"price", item.price},
                                       {"quantity", item.quantity}});
             return ValueMap{{"clientName", o.clientName},
                             {"clientPhone", o.clientPhone},
                             {"clientAddress", text(o.clientAddress)},
                             {"items", items},
                             {"totalPrice", o.totalPrice},
                             {"deliveryFee", o.deliveryFee},
                             {"deliveryMethod", o.deliveryMethod},
                             {"paymentMethod", o.paymentMethod},
                             {"paymentStatus", text(o.paymentStatus)},
                             {"status", o.status},
                             {"createdAt", o.createdAt}};
         }},
        {QStringLiteral("promotion"),
         [](const ValueMap &d) {
             // expiresAt is an optional timestamp with no helper of its own, hence the inline
             // choice between the time and null.
             const PromotionModel x = PromotionModel::fromMap(QStringLiteral("x1"), d);
             return ValueMap{{"salonId", x.salonId},
                             {"title", x.title},
                             {"type", x.type},
                             {"discountPercent", real(x.discountPercent)},
                             {"promoCode", text(x.promoCode)},
                             {"applicableServiceNames", texts(x.applicableServiceNames)},
                             {"expiresAt", x.expiresAt ? Value(*x.expiresAt) : Value()},
                             {"isActive", x.isActive},
                             {"createdAt", x.createdAt},
                             {"isAiGenerated", x.isAiGenerated},
                             {"minAmount", real(x.minAmount)},
                             {"validDays", texts(x.validDays)},
                             {"validHoursStart", text(x.validHoursStart)}};
         }},
        {QStringLiteral("inventory"),
         [](const ValueMap &d) {
             // The price is optional here, unlike the price of a product, so it goes through real
             // and may come out as null.
             const InventoryModel i = InventoryModel::fromMap(QStringLiteral("i1"), d);
             return ValueMap{{"salonId", i.salonId},         {"name", i.name},
                             {"category", i.category},       {"quantity", i.quantity},
                             {"minQuantity", i.minQuantity}, {"unit", i.unit},
                             {"price", real(i.price)},       {"createdAt", i.createdAt}};
         }},
        {QStringLiteral("charge"),
         [](const ValueMap &d) {
             // The charge's fields are all plain ones, so nothing here can come out as null.
             const ChargeModel c = ChargeModel::fromMap(QStringLiteral("c1"), d);
             return ValueMap{{"salonId", c.salonId}, {"label", c.label},        {"category", c.category},
                             {"type", c.type},       {"amount", c.amount},      {"month", c.month},
                             {"year", c.year},       {"createdAt", c.createdAt}};
         }},
        {QStringLiteral("summary"),
         [](const ValueMap &d) {
             const ClientSummaryModel k = ClientSummaryModel::fromMap(QStringLiteral("k1"), d);
             // The counts are copied as pairs in the order the model holds them, and an integer
             // count stays an integer.
             ValueMap counts;
             for (const auto &[service, count] : k.servicesCount)
                 counts.insert(service, count);
             return ValueMap{{"type", k.type},
                             {"clientName", k.clientName},
                             {"clientPhone", k.clientPhone},
                             {"firstVisit", k.firstVisit},
                             {"lastVisit", k.lastVisit},
                             {"visitCount", k.visitCount},
                             {"totalSpent", k.totalSpent},
                             {"servicesCount", counts}};
         }},
        {QStringLiteral("conversation"),
         [](const ValueMap &d) {
             // None of these fields is optional: absent texts come out empty, and an absent time
             // comes out as the moment of reading.
             const ConversationModel v = ConversationModel::fromMap(QStringLiteral("v1"), d);
             return ValueMap{{"clientName", v.clientName},
                             {"lastMessage", v.lastMessage},
                             {"lastMessageAt", v.lastMessageAt},
                             {"unreadByOwner", v.unreadByOwner}};
         }},
        {QStringLiteral("message"),
         [](const ValueMap &d) {
             // The request fields and the image address are optional and come out as null for an
             // ordinary text message.
             const MessageModel g = MessageModel::fromMap(QStringLiteral("g1"), d);
             return ValueMap{{"senderId", g.senderId},
                             {"text", g.text},
                             {"sentAt", g.sentAt},
                             {"imageUrl", text(g.imageUrl)},
                             {"type", g.type},
                             {"customRequestStatus", text(g.customRequestStatus)},
                             {"proposedPrice", real(g.proposedPrice)},
                             {"proposedDuration", g.proposedDuration ? Value(*g.proposedDuration) : Value()}};
         }},
        {QStringLiteral("reviewReward"),
         [](const ValueMap &d) {
             // createdAt is the one field compared, and it comes straight from the document
             // because it has no default.
             const ReviewRewardModel r = ReviewRewardModel::fromMap(QStringLiteral("r1"), d);
             return ValueMap{{"createdAt", r.createdAt}};
         }},
        {QStringLiteral("user"),
         [](const ValueMap &d) {
             // The user type is an enumeration, so it is turned back into a text: owner gives
             // "owner" and anything else gives "client". createdAt is required and is left out, as
             // for the salon.
             const UserModel u = UserModel::fromMap(QStringLiteral("u1"), d);
             return ValueMap{{"email", u.email},
                             {"fullName", u.fullName},
                             {"phone", u.phone},
                             {"city", u.city},
                             {"userType", u.userType == UserType::owner ? "owner" : "client"},
                             {"profileImageUrl", text(u.profileImageUrl)},
                             {"favorites", texts(u.favorites)},
                             {"fcmToken", text(u.fcmToken)},
                             {"hasClaimedOffer", u.hasClaimedOffer},
                             {"promoCodeUsed", u.promoCodeUsed},
                             {"notificationsEnabled", u.notificationsEnabled},
                             {"pinHash", text(u.pinHash)}};
         }},
    };
    // For a kind that is not in the table, value() returns an empty std::function, and calling
    // that throws std::bad_function_call. A new kind therefore needs its entry here before any row
    // may name it.
    return readers.value(kind)(data);
}

// For tests that wait for an exception and have no use for the record itself.
void readAs(const QString &kind, const ValueMap &data)
{
    recordOf(kind, data);
}

// Stands for "the computer's current time" among the expected values.
const Value kMomentOfReading(QStringLiteral("(the moment of reading)"));

// What each kind's record holds when its document has only the keys it requires, as the data
// model of the records gives it.
ValueMap defaultsOf(const QString &kind)
{
    // Null, an empty list and an empty map are three different expectations. An optional field
    // expects null, while a plain list or map that is absent expects the empty container.
    const Value none;
    const Value emptyList = ValueList{};
    const Value emptyMap = ValueMap{};
    // The three configuration fields default to whole maps, not to empty ones: a salon without
    // loyaltyConfig reads as 5 percent cashback, 30 days and points that do expire. The literals
    // matter by type as well, with 0.0 for the rating and 0 for the review count.
    if (kind == QLatin1String("salon"))
        return {
            {"ownerId", ""},
            {"name", ""},
            {"address", ""},
            {"city", ""},
            {"description", ""},
            {"category", ""},
            {"rating", 0.0},
            {"reviewCount", 0},
            {"images", emptyList},
            {"logoUrl", none},
            {"workingHours", emptyMap},
            {"closedDates", emptyList},
            {"services", emptyList},
            {"serviceCategories", emptyList},
            {"servicePacks", emptyList},
            {"dismissedSetupTasks", emptyList},
            {"latitude", none},
            {"longitude", none},
            {"socialLinks", emptyMap},
            {"rewardPointsEnabled", true},
            {"loyaltyConfig", ValueMap{{"cashbackPercent", 5}, {"expirationDays", 30}, {"pointsNeverExpire", false}}},
            {"aiPromosEnabled", false},
            {"aiPromoConfig",
             ValueMap{{"topClientPercent", 30},
                      {"winBackPercent", 20},
                      {"winBackWeeks", 3},
                      {"loyalPercent", 15},
                      {"loyalMinVisits", 10},
                      {"birthdayEnabled", true},
                      {"birthdayPercent", 20}}},
            {"googleReviewReward", ValueMap{{"enabled", false}, {"discountPercent", 10}, {"googleMapsUrl", ""}}},
            {"currency", "MAD"},
            {"salonType", "femme"},
            {"timezone", "Africa/Casablanca"}};
    // The selected options are null here and not an empty list, because the model keeps them as an
    // optional list. An appointment without a duration counts as 30 minutes.
    if (kind == QLatin1String("appointment"))
        return {{"clientId", ""},
                {"salonId", ""},
                {"salonName", ""},
                {"serviceName", ""},
                {"price", 0.0},
                {"status", "upcoming"},
                {"durationMinutes", 30},
                {"clientName", none},
                {"clientPhone", none},
                {"assignedMemberId", none},
                {"assignedMemberName", none},
                {"groupId", none},
                {"selectedOptions", none},
                {"selectedDesignUrl", none},
                {"selectedDesignIsVideo", none},
                {"managementToken", none},
                {"paymentStatus", none},
                {"paymentAmount", none},
                {"paymentCurrency", none}};
    // The creation time is not required for a member, so the marker stands in for it and
    // compareField checks a time range instead of a value.
    if (kind == QLatin1String("member"))
        return {{"salonId", ""},
                {"name", ""},
                {"role", "member"},
                {"pinHash", ""},
                {"phone", none},
                {"isActive", true},
                {"createdAt", kMomentOfReading},
                {"unavailableDates", emptyList},
                {"unavailableSlots", emptyMap},
                {"assignedServiceNames", emptyList},
                {"photoUrl", none}};
    // The fee is written as 0.0 and the days as 0 because the first is a real and the second an
    // integer.
    if (kind == QLatin1String("product"))
        return {{"salonId", ""},
                {"name", ""},
                {"price", 0.0},
                {"images", emptyList},
                {"stock", 0},
                {"lowStockThreshold", 5},
                {"deliveryType", "pickup"},
                {"deliveryFee", 0.0},
                {"deliveryDays", 0},
                {"isActive", true},
                {"createdAt", kMomentOfReading}};
    // An order with no items is acceptable and reads as an empty list. The payment status is null,
    // unlike the order status, which starts as "pending".
    if (kind == QLatin1String("order"))
        return {
            {"clientName", ""},      {"clientPhone", ""},   {"clientAddress", none},        {"items", emptyList},
            {"totalPrice", 0.0},     {"deliveryFee", 0.0},  {"deliveryMethod", "pickup"},   {"paymentMethod", "cod"},
            {"paymentStatus", none}, {"status", "pending"}, {"createdAt", kMomentOfReading}};
    // The restrictions of a promotion, such as its services, days, minimum amount and expiry, are
    // null when absent and not empty or zero.
    if (kind == QLatin1String("promotion"))
        return {{"salonId", ""},           {"title", ""},       {"type", "percent"},
                {"discountPercent", none}, {"promoCode", none}, {"applicableServiceNames", none},
                {"expiresAt", none},       {"isActive", true},  {"createdAt", kMomentOfReading},
                {"isAiGenerated", false},  {"minAmount", none}, {"validDays", none},
                {"validHoursStart", none}};
    // fromUtf8 states how the bytes of the accented unit are to be decoded. The minimum quantity
    // is 2, so it does not follow the product threshold of 5.
    if (kind == QLatin1String("inventory"))
        return {{"salonId", ""},         {"name", ""},
                {"category", "Produit"}, {"quantity", 0},
                {"minQuantity", 2},      {"unit", QString::fromUtf8("unité")},
                {"price", none},         {"createdAt", kMomentOfReading}};
    // Month and year behave differently when absent: the month is a fixed 1, while the year is the
    // current one by the computer's local date. The conversion to qint64 makes it an integer value
    // like the others.
    if (kind == QLatin1String("charge"))
        return {{"salonId", ""},
                {"label", ""},
                {"category", "Variable"},
                {"type", "Autre"},
                {"amount", 0.0},
                {"month", 1},
                {"year", qint64(QDate::currentDate().year())},
                {"createdAt", kMomentOfReading}};
    // The escape is the same dash that favoriteService gives when no service qualifies. Both visit
    // times default to the moment of reading and are checked against the same two clock readings.
    if (kind == QLatin1String("summary"))
        return {{"type", "registered"},
                {"clientName", QString::fromUtf8("\u2014")},
                {"clientPhone", ""},
                {"firstVisit", kMomentOfReading},
                {"lastVisit", kMomentOfReading},
                {"visitCount", 0},
                {"totalSpent", 0.0},
                {"servicesCount", emptyMap}};
    // The unread counter starts at the integer 0, and a conversation without a last message time
    // takes the moment of reading.
    if (kind == QLatin1String("conversation"))
        return {{"clientName", ""}, {"lastMessage", ""}, {"lastMessageAt", kMomentOfReading}, {"unreadByOwner", 0}};
    // A message without a type is a plain text message.
    if (kind == QLatin1String("message"))
        return {{"senderId", ""},
                {"text", ""},
                {"sentAt", kMomentOfReading},
                {"imageUrl", none},
                {"type", "text"},
                {"customRequestStatus", none},
                {"proposedPrice", none},
                {"proposedDuration", none}};
    // This is the instant that minimalDocument supplied, so the comparison shows that the stored
    // time is carried over and not replaced by the clock.
    if (kind == QLatin1String("reviewReward"))
        return {{"createdAt", someInstant}};
    // Favorites are an empty list, whereas the image, the token and the PIN hash are null.
    // Notifications start switched on, the other two flags off.
    if (kind == QLatin1String("user"))
        return {{"email", ""},
                {"fullName", ""},
                {"phone", ""},
                {"city", ""},
                {"userType", "client"},
                {"profileImageUrl", none},
                {"favorites", emptyList},
                {"fcmToken", none},
                {"hasClaimedOffer", false},
                {"promoCodeUsed", false},
                {"notificationsEnabled", true},
                {"pinHash", none}};
    // An unknown kind expects no fields at all, so it cannot match a record that has some.
    return {};
}

// Checks that the record's field is the expected value, of the expected type; the moment of
// reading must lie between before and after.
void compareField(const ValueMap &record, const QString &key, const Value &expected, const Timestamp &before,
                  const Timestamp &after)
{
    // Tested first, so that a field the record lacks is reported under its name and not compared
    // as if it were there. A failing check returns from this helper and not from the calling test,
    // so a loop over several fields goes on to the next one.
    QVERIFY2(record.contains(key), qPrintable(key));
    const Value &actual = record.value(key);
    // The marker is looked for in the expected value, not in the actual one. The type is tested
    // before toTimestamp is used, and both ends of the range are allowed, since the clock may not
    // have moved between two calls.
    if (expected == kMomentOfReading) {
        QVERIFY2(actual.type() == Value::Type::Timestamp && before <= actual.toTimestamp()
                     && actual.toTimestamp() <= after,
                 qPrintable(key + QStringLiteral(": ") + cloud::describe(actual)));
        // Without this return the time would also be compared with the marker text below and would
        // fail.
        return;
    }
    // Comparing the printed forms makes QTest show both values in readable form when they differ.
    QCOMPARE(cloud::describe(actual), cloud::describe(expected));
}

// Reads the snapshot as the given kind and answers the record's id.
QString idOf(const QString &kind, const cloud::DocumentSnapshot &snapshot)
{
    // Same kinds as in recordOf, but read through fromDocument, which takes the path and the
    // fields from the snapshot. The lambdas are generic, and the function type in the table fixes
    // their argument to a DocumentSnapshot.
    static const QHash<QString, std::function<QString(const cloud::DocumentSnapshot &)>> readers{
        {QStringLiteral("salon"), [](const auto &d) { return SalonModel::fromDocument(d).id; }},
        {QStringLiteral("appointment"), [](const auto &d) { return AppointmentModel::fromDocument(d).id; }},
        {QStringLiteral("member"), [](const auto &d) { return TeamMemberModel::fromDocument(d).id; }},
        {QStringLiteral("product"), [](const auto &d) { return ProductModel::fromDocument(d).id; }},
        {QStringLiteral("order"), [](const auto &d) { return OrderModel::fromDocument(d).id; }},
        {QStringLiteral("promotion"), [](const auto &d) { return PromotionModel::fromDocument(d).id; }},
        {QStringLiteral("inventory"), [](const auto &d) { return InventoryModel::fromDocument(d).id; }},
        {QStringLiteral("charge"), [](const auto &d) { return ChargeModel::fromDocument(d).id; }},
        {QStringLiteral("summary"), [](const auto &d) { return ClientSummaryModel::fromDocument(d).id; }},
        {QStringLiteral("conversation"), [](const auto &d) { return ConversationModel::fromDocument(d).id; }},
        {QStringLiteral("message"), [](const auto &d) { return MessageModel::fromDocument(d).id; }},
        {QStringLiteral("reviewReward"), [](const auto &d) { return ReviewRewardModel::fromDocument(d).id; }},
        {QStringLiteral("user"), [](const auto &d) { return UserModel::fromDocument(d).id; }},
    };
    // As in recordOf, a kind without an entry gives an empty function, and calling it throws.
    return readers.value(kind)(snapshot);
}

} // namespace

// Runs the tables below over the record kinds by name. The slots keep no state in the object: a
// row starts from a fresh minimalDocument and changes a single key before reading it, so rows can
// be run alone or in any order.
class RecordFailuresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyOrMinimalDocumentsRead_data();
    void emptyOrMinimalDocumentsRead();
    void wrongTypesFail_data();
    void wrongTypesFail();
    void requiredTimestampsFail_data();
    void requiredTimestampsFail();
    void nullCountsAsAbsent_data();
    void nullCountsAsAbsent();
    void documentsGiveTheirIdentifier_data();
    void documentsGiveTheirIdentifier();
    void readerFindsKeysInAnyOrder();
};

void RecordFailuresTest::emptyOrMinimalDocumentsRead_data()
{
    QTest::addColumn<QString>("kind");
    // The kinds listed here are the ones in recordOf, idOf and defaultsOf; a kind added there is
    // not tested for its defaults until it is named here.
    for (const char *kind : {"salon", "appointment", "member", "product", "order", "promotion", "inventory", "charge",
                             "summary", "conversation", "message", "reviewReward", "user"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void RecordFailuresTest::emptyOrMinimalDocumentsRead()
{
    QFETCH(QString, kind);
    // The two clock readings enclose recordOf tightly, so a time filled in by the model has to lie
    // between them.
    const Timestamp before = Timestamp::now();
    const ValueMap record = recordOf(kind, minimalDocument(kind));
    const Timestamp after = Timestamp::now();
    const ValueMap defaults = defaultsOf(kind);
    // Comparing the key lists first catches a field written by recordOf but forgotten in
    // defaultsOf, which the loop over the defaults would pass by.
    QCOMPARE(record.keys(), defaults.keys());
    // The expectations drive the loop, and the key becomes part of the failure message.
    for (const auto &[key, expected] : defaults)
        compareField(record, key, expected, before, after);
}

void RecordFailuresTest::wrongTypesFail_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("value");
    // For most rows this equals the key. It differs where the wrong value sits inside a map,
    // because the error then names the inner key.
    QTest::addColumn<QString>("field"); // the field the message names: the key, or the one inside it
    QTest::addColumn<QString>("expected"); // what the message says it wanted

    // Builds a row whose error is reported for another field than the one inserted. The last
    // argument only serves the row name, as in "appointment.durationMinutes real", and keeps
    // several rows for one key apart.
    const auto nestedRow = [](const char *kind, const char *key, const Value &value, const char *field,
                              const char *expected, const char *why) {
        QTest::addRow("%s.%s %s", kind, key, why) << QString::fromLatin1(kind) << QString::fromLatin1(key) << value
                                                  << QString::fromLatin1(field) << QString::fromLatin1(expected);
    };
    // The usual case: the key is passed twice, as the key to insert and as the field the message
    // must name.
    const auto row = [nestedRow](const char *kind, const char *key, const Value &value, const char *expected,
                                 const char *why) { nestedRow(kind, key, value, key, expected, why); };
    // Within this function the name hides the helpers called texts. The first element is valid and
    // the second is not, so "element 1" shows that elements are counted from 0 and that checking
    // goes past the first one.
    const Value texts = ValueList{Value("a"), Value(3)};

    // This message must say both what was wanted and what was found; many other rows check just
    // the first half.
    row("salon", "name", 5, "expected a text, found an integer", "number as text");
    // A real is refused for an integer even when it is whole: 4.0 does not become 4.
    row("salon", "reviewCount", 4.0, "expected an integer, found a real", "real as integer");
    // Texts are not parsed as numbers, even when they look like one.
    row("salon", "rating", "4.5", "expected a number", "text as number");
    row("salon", "images", texts, "element 1: expected a text", "list element");
    row("salon", "closedDates", "2025-03-07", "expected a list", "text as list");
    row("salon", "services", ValueList{Value("Coupe")}, "element 0: expected a map", "entry not a map");
    // The empty map at index 0 is accepted as a pack, so the error must point to the 1 at index 1.
    row("salon", "servicePacks", ValueList{Value(ValueMap{}), Value(1)}, "element 1: expected a map",
        "entry not a map");
    row("salon", "serviceCategories", texts, "element 1: expected a text", "list element");
    row("salon", "dismissedSetupTasks", texts, "element 1: expected a text", "list element");
    // An empty list is no substitute for an empty map; the type decides, not the content.
    row("salon", "workingHours", ValueList{}, "expected a map", "list as map");
    row("salon", "loyaltyConfig", "x", "expected a map", "text as map");
    row("salon", "socialLinks", ValueList{}, "expected a map", "list as map");
    row("salon", "latitude", "33.5", "expected a number", "text as number");
    // Being optional does not loosen the type: logoUrl may be absent or null, but a value of
    // another type is an error.
    row("salon", "logoUrl", true, "expected a text", "bool as text");
    row("salon", "rewardPointsEnabled", "true", "expected a truth value", "text as bool");
    // Numbers are not taken as truth values, so 1 is not true, just as the text "true" in the row
    // above is not.
    row("salon", "aiPromosEnabled", 1, "expected a truth value", "number as bool");
    // Here the inserted value takes the place of the valid createdAt from minimalDocument, so the
    // failure is about the type and not about a missing key. Date texts are not parsed.
    row("salon", "createdAt", "2025-03-07T10:00:00Z", "expected a timestamp", "text as timestamp");

    // The pair of duration rows separates two errors that share their beginning, one for a text
    // and one for a real, by the type that was found.
    row("appointment", "durationMinutes", "45", "expected an integer, found a text", "text");
    row("appointment", "durationMinutes", 45.0, "expected an integer, found a real", "real");
    row("appointment", "status", 1, "expected a text", "number");
    row("appointment", "price", "120", "expected a number", "text");
    // A bare number is not converted to a time.
    row("appointment", "dateTime", 1741338000, "expected a timestamp", "number");
    // The elements of an optional list are checked like those of a plain one.
    row("appointment", "selectedOptions", texts, "element 1: expected a text", "list element");
    row("appointment", "selectedDesignIsVideo", "no", "expected a truth value", "text");
    row("appointment", "paymentAmount", "50", "expected a number", "text");
    row("appointment", "clientName", ValueMap{}, "expected a text", "map");

    row("member", "isActive", "yes", "expected a truth value", "text");
    // createdAt may be absent for a member, but a value of the wrong type is still refused and not
    // replaced by the moment of reading.
    row("member", "createdAt", 0, "expected a timestamp", "number");
    row("member", "unavailableDates", texts, "element 1: expected a text", "list element");
    row("member", "unavailableSlots", ValueList{}, "expected a map", "list");
    // The day's value is a text where a list is needed, and the error is expected under the outer
    // key, unavailableSlots.
    row("member", "unavailableSlots", ValueMap{{QStringLiteral("2025-03-07"), "10:00"}}, "expected a list",
        "day not a list");
    // One level deeper the name changes: the day holds a list whose first slot is the number 10,
    // so the message must name the day, 2025-03-07, as the field and point to element 0.
    nestedRow("member", "unavailableSlots", ValueMap{{QStringLiteral("2025-03-07"), ValueList{Value(10)}}},
              "2025-03-07", "element 0: expected a text", "slot not a text");
    // A phone number stored as a number is refused and not turned into a text.
    row("member", "phone", 612345678, "expected a text", "number");

    // Product stock asks for a number, where the inventory quantity asks for an integer, so the
    // expected wording differs.
    row("product", "stock", "3", "expected a number", "text");
    // Not a number and infinity have the right type but no usable amount, so they get a message of
    // their own.
    row("product", "stock", std::numeric_limits<double>::quiet_NaN(), "expected a finite number", "NaN");
    row("product", "lowStockThreshold", std::numeric_limits<double>::infinity(), "expected a finite number",
        "infinity");
    row("product", "images", texts, "element 1: expected a text", "list element");
    row("product", "isActive", 1, "expected a truth value", "number");

    // The line itself is not a map, so the error belongs to items and gives the index of the line.
    row("order", "items", ValueList{Value("line")}, "element 0: expected a map", "line not a map");
    // The line is a map with a bad field, so the error names the field inside it, quantity, and
    // not items.
    nestedRow("order", "items", ValueList{Value(ValueMap{{QStringLiteral("quantity"), "2"}})}, "quantity",
              "expected a number", "line quantity text");
    // The first line is an empty map and must pass on its defaults; the error then comes from the
    // second line, where productId is the number 7. This shows that lines after the first are
    // checked too.
    nestedRow("order", "items", ValueList{Value(ValueMap{}), Value(ValueMap{{QStringLiteral("productId"), 7}})},
              "productId", "expected a text", "line productId number");
    row("order", "totalPrice", "10", "expected a number", "text");
    row("order", "clientAddress", 5, "expected a text", "number");

    row("promotion", "discountPercent", "10", "expected a number", "text");
    row("promotion", "applicableServiceNames", texts, "element 1: expected a text", "list element");
    // A promotion may lack an expiry, but an unreadable one must not pass for none, which would
    // leave the promotion without an end.
    row("promotion", "expiresAt", "2025-01-01", "expected a timestamp", "text");
    // A single day given as a text is not wrapped into a list of one.
    row("promotion", "validDays", "lundi", "expected a list", "text");

    // Inventory counts must be stored as integers, so 2.0 and 3.0 are refused although they are
    // whole.
    row("inventory", "minQuantity", 2.0, "expected an integer, found a real", "real");
    row("inventory", "quantity", 3.0, "expected an integer, found a real", "real");
    row("inventory", "price", "12", "expected a number", "text");

    row("charge", "month", 3.0, "expected an integer, found a real", "real");
    // The year has a default, yet a year given as text is an error and does not fall back to the
    // current one.
    row("charge", "year", "2025", "expected an integer", "text");
    row("charge", "amount", "99", "expected a number", "text");

    row("summary", "visitCount", 2.0, "expected an integer, found a real", "real");
    // The field named is the service, Coupe, because the wrong count sits under that key in the
    // map. A real count is refused even when it is whole.
    nestedRow("summary", "servicesCount", ValueMap{{QStringLiteral("Coupe"), 1.0}}, "Coupe",
              "expected an integer, found a real", "real count");
    row("summary", "servicesCount", ValueList{}, "expected a map", "list");
    // A visit time falls back to the current moment when absent, but not when it holds a text.
    row("summary", "lastVisit", "hier", "expected a timestamp", "text");

    // The unread counter follows the integer rule as well: 1.0 is refused.
    row("conversation", "unreadByOwner", 1.0, "expected an integer, found a real", "real");
    row("conversation", "lastMessageAt", 5, "expected a timestamp", "number");

    // Duration and price follow different rules: the duration must be an integer, so 30.0 fails,
    // while the price takes any number but not the text "200".
    row("message", "proposedDuration", 30.0, "expected an integer, found a real", "real");
    row("message", "proposedPrice", "200", "expected a number", "text");
    // The text "now" has no special meaning as a time.
    row("message", "sentAt", "now", "expected a timestamp", "text");

    row("reviewReward", "createdAt", "2025-01-01", "expected a timestamp", "text");

    row("user", "email", 3, "expected a text", "number");
    row("user", "favorites", texts, "element 1: expected a text", "list element");
    row("user", "hasClaimedOffer", "true", "expected a truth value", "text");
    // An unknown text such as "Owner" reads as a client, but a value that is not a text is an
    // error.
    row("user", "userType", 1, "expected a text", "number");
}

void RecordFailuresTest::wrongTypesFail()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(Value, value);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    // Starting from a document that would be accepted leaves the inserted value as the only
    // possible cause of the failure. From an empty map, a salon would already fail for its missing
    // createdAt.
    ValueMap document = minimalDocument(kind);
    document.insert(key, value);
    // Only RecordError is caught, so an exception of another type escapes this slot and does not
    // count as the expected refusal.
    try {
        readAs(kind, document);
        // Reached when nothing was thrown, which means the wrong value was accepted.
        QFAIL("the document was read");
    } catch (const RecordError &error) {
        // The message must say which field of which document, so that it helps where it is shown.
        QVERIFY2(error.message().contains(QStringLiteral("field \"%1\"").arg(field)), qPrintable(error.message()));
        // A part of the message is enough, so a row may give "expected a number" without the rest
        // of the sentence.
        QVERIFY2(error.message().contains(expected), qPrintable(error.message()));
        // The slash belongs to the path of the document. The identifiers that recordOf passes in,
        // such as s1, contain none themselves, so the message has to hold more than the bare
        // identifier.
        QVERIFY2(error.message().contains(QLatin1Char('/')), qPrintable(error.message()));
    }
}

void RecordFailuresTest::requiredTimestampsFail_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    // Selects between the two ways a value can be lacking: the key stored with a null, or no key
    // at all.
    QTest::addColumn<bool>("asNull");
    QTest::newRow("salon createdAt missing") << "salon"
                                             << "createdAt" << false;
    QTest::newRow("salon createdAt null") << "salon"
                                          << "createdAt" << true;
    // The appointment requires two times, and its two rows test one each, leaving the other valid.
    QTest::newRow("appointment dateTime missing") << "appointment"
                                                  << "dateTime" << false;
    QTest::newRow("appointment createdAt null") << "appointment"
                                                << "createdAt" << true;
    QTest::newRow("review reward createdAt missing") << "reviewReward"
                                                     << "createdAt" << false;
    QTest::newRow("user createdAt missing") << "user"
                                            << "createdAt" << false;
}

void RecordFailuresTest::requiredTimestampsFail()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(bool, asNull);

    // The document holds all its required times at first, and the branch below takes away exactly
    // one.
    ValueMap document = minimalDocument(kind);
    if (asNull)
        document.insert(key, Value());
    else
        document.remove(key);
    try {
        readAs(kind, document);
        QFAIL("the document was read");
    } catch (const RecordError &error) {
        // Both ways must lead to this same wording: a null in a required field is reported as
        // missing and not as a value of the wrong type.
        QVERIFY2(error.message().contains(QStringLiteral("field \"%1\" is required").arg(key)),
                 qPrintable(error.message()));
    }
}

void RecordFailuresTest::nullCountsAsAbsent_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    // The keys cover the different shapes a field can have: text, number, integer, list, map,
    // truth value and optional. QTest turns the character literals into the QString columns.
    for (const char *key : {"name", "rating", "reviewCount", "images", "logoUrl", "workingHours", "services",
                            "latitude", "socialLinks", "rewardPointsEnabled", "loyaltyConfig", "timezone"})
        QTest::addRow("salon.%s", key) << "salon" << key;
    for (const char *key : {"price", "durationMinutes", "status", "selectedOptions", "paymentAmount"})
        QTest::addRow("appointment.%s", key) << "appointment" << key;
    // createdAt is included for the member because it has a default there; for a salon the same
    // null is an error, as tested above.
    for (const char *key : {"createdAt", "unavailableSlots", "phone", "isActive"})
        QTest::addRow("member.%s", key) << "member" << key;
    QTest::newRow("product.stock") << "product"
                                   << "stock";
    QTest::newRow("order.items") << "order"
                                 << "items";
    QTest::newRow("promotion.expiresAt") << "promotion"
                                         << "expiresAt";
    QTest::newRow("inventory.minQuantity") << "inventory"
                                           << "minQuantity";
    QTest::newRow("charge.year") << "charge"
                                 << "year";
    QTest::newRow("summary.servicesCount") << "summary"
                                           << "servicesCount";
    QTest::newRow("conversation.lastMessageAt") << "conversation"
                                                << "lastMessageAt";
    QTest::newRow("message.sentAt") << "message"
                                    << "sentAt";
    // Review rewards have no row in this table, since the one field in their record is required
    // and may not be null.
    QTest::newRow("user.favorites") << "user"
                                    << "favorites";
}

void RecordFailuresTest::nullCountsAsAbsent()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    ValueMap document = minimalDocument(kind);
    // The null is the only addition to a document that reads well, so the field must come out
    // exactly as if the key were not there.
    document.insert(key, Value());
    const Timestamp before = Timestamp::now();
    const ValueMap record = recordOf(kind, document);
    const Timestamp after = Timestamp::now();
    // Just the field in question is compared. The clock readings are needed for rows such as
    // message.sentAt, whose default is the moment of reading.
    compareField(record, key, defaultsOf(kind).value(key), before, after);
}

void RecordFailuresTest::documentsGiveTheirIdentifier_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("salon") << "salon"
                           << "salons/s1";
    QTest::newRow("appointment") << "appointment"
                                 << "appointments/a1";
    // The path has two identifiers in it, and the member's own is the last, m1, not the salon's
    // s1.
    QTest::newRow("member") << "member"
                            << "salons/s1/teamMembers/m1";
    QTest::newRow("product") << "product"
                             << "products/p1";
    QTest::newRow("order") << "order"
                           << "orders/o1";
    QTest::newRow("promotion") << "promotion"
                               << "promotions/x1";
    QTest::newRow("inventory") << "inventory"
                               << "inventory/i1";
    QTest::newRow("charge") << "charge"
                            << "charges/c1";
    QTest::newRow("summary") << "summary"
                             << "salons/s1/clientSummaries/k1";
    // The identifier joins two parts with an underscore and must come back whole.
    QTest::newRow("conversation") << "conversation"
                                  << "conversations/u1_s1";
    // The message lies under its conversation, so the result must be g1 and not u1_s1.
    QTest::newRow("message") << "message"
                             << "conversations/u1_s1/messages/g1";
    QTest::newRow("reviewReward") << "reviewReward"
                                  << "reviewRewards/r1";
    QTest::newRow("user") << "user"
                          << "users/u1";
}

void RecordFailuresTest::documentsGiveTheirIdentifier()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    cloud::DocumentData data;
    data.path = path;
    data.fields = minimalDocument(kind);
    // section with -1 takes what follows the last slash: "salons/s1/teamMembers/m1" gives "m1".
    QCOMPARE(idOf(kind, cloud::DocumentSnapshot(data)), path.section(QLatin1Char('/'), -1));

    // An error names the document by its full path.
    const QString timeKey = kind == QLatin1String("summary") ? QStringLiteral("lastVisit")
        : kind == QLatin1String("conversation")              ? QStringLiteral("lastMessageAt")
        : kind == QLatin1String("message")                   ? QStringLiteral("sentAt")
                                                             : QStringLiteral("createdAt");
    // The time key chosen above is one that the kind really reads, since a bad value under a key
    // the model ignores would raise nothing. For the kinds that require createdAt, the text goes
    // in place of the valid time.
    data.fields.insert(timeKey, "now");
    try {
        // The identifier is not used here; the call is made for the exception it must throw.
        idOf(kind, cloud::DocumentSnapshot(data));
        QFAIL("the document was read");
    } catch (const RecordError &error) {
        // The message must begin with the path and a colon, as in "orders/o1:". That is stricter
        // than the search for a slash in wrongTypesFail, because here the full path is known.
        QVERIFY2(error.message().startsWith(path + QLatin1Char(':')), qPrintable(error.message()));
    }
    // A snapshot that has a path but no fields must be refused, even for kinds that accept an
    // empty document. A document that does not exist is thus kept apart from one that is merely
    // empty.
    QVERIFY_THROWS_EXCEPTION(RecordError, idOf(kind, cloud::DocumentSnapshot(path, std::nullopt)));
}

// Keys alike in length and end letters, looked up in and against the order they were written;
// look-alikes that are absent give nothing.
void RecordFailuresTest::readerFindsKeysInAnyOrder()
{
    // "axb" and "ayb" differ only in the middle, "ab" and "azzb" share their ends but not their
    // length, and the empty key and single letters are the shortest cases. A lookup that compared
    // just length and end letters would mix some of them up.
    const QStringList keys{"axb", "ayb", "ab", "", "a", "azzb", "b"};
    ValueMap data;
    // The value stored under a key is its own index, so the number that comes back tells which key
    // was really found.
    for (qsizetype i = 0; i < keys.size(); ++i)
        data.insert(keys[i], i);
    // This key exists but holds null, for the check on absent keys at the end.
    data.insert(QStringLiteral("nothing"), Value());
    const DocumentReader reader(QStringLiteral("things/t1"), data);
    // The lookups run forwards, then backwards, then with a repeated key and jumps in between, so
    // an answer must not depend on which key was asked for before.
    QStringList order = keys;
    order += QStringList(keys.crbegin(), keys.crend());
    order += QStringList{"ab", "ab", "b", "axb"};
    // A key that is not found gives the fallback -1, which matches none of the indexes 0 to 6. For
    // example, "ab" must give 2 each time it is asked for. as_const keeps the loop from detaching
    // the list.
    for (const QString &key : std::as_const(order))
        QCOMPARE(reader.integer(key, -1), keys.indexOf(key));
    // "aab" and "awb" have the length and end letters of "axb", "azb" is one letter short of
    // "azzb", "ba" is "ab" reversed and "A" differs in case. "nothing" is stored with a null and
    // must count as not present.
    for (const char *absent : {"aab", "awb", "ba", "A", "nothing", "azb"})
        QVERIFY2(!reader.present(QString::fromLatin1(absent)), absent);
}

// Provides a main without a GUI application; the moc include after it is needed because the class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(RecordFailuresTest)
#include "record_failures_test.moc"
