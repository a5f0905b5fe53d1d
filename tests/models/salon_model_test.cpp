/*
 * Checks how a salon record is read from a cloud document's value map and written back as one.
 * Most tests build a record through a shared helper, which lays the values under test over a
 * minimal document and hands the result to fromMap; the tests then inspect the fields, the output
 * of toMap, or both. Reading is lenient, with missing or unusable values turning into defaults,
 * while writing emits a fixed list of keys. The tests share only constants and that helper, so no
 * test depends on another having run.
 */
#include "models/record_error.h"
#include "models/salon_model.h"

#include "platform/cloud/snapshot.h"

#include <QTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// QtTest carries table columns as QVariant, so Value has to be a known metatype before addColumn
// and QFETCH can use it. The macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(cloud::Value)

namespace {

// The fraction is a whole number of microseconds (123,456), so it survives a write that drops
// anything finer. With stray nanoseconds here, the comparisons after toMap would fail.
const Timestamp created{1'741'338'000, 123'456'000};

// Builds a record from a document holding just an owner and a creation time, plus the entries the
// caller passes. It goes through fromMap, so each value given here takes the same reading path as
// a stored one.
SalonModel readSalon(ValueMap extra)
{
    ValueMap data{{QStringLiteral("ownerId"), "owner-1"}, {QStringLiteral("createdAt"), created}};
    for (const auto &[key, value] : extra)
        data.insert(key, value);
    return SalonModel::fromMap(QStringLiteral("salon-1"), data);
}

} // namespace

// QtTest finds the tests through the private slots. A slot whose name ends in _data runs first and
// fills the table for the slot of the same name, which then runs once per row, so both names must
// stay in step.
class SalonModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimalDocumentTakesDefaults();
    void numbersReadAsReals_data();
    void numbersReadAsReals();
    void timezone_data();
    void timezone();
    void socialLinksAreTexts();
    void settingsMapsDefaultOnlyWhenAbsent();
    void embeddedEntriesAreKeptAsRead();
    void isClosedOnDate_data();
    void isClosedOnDate();
    void toMapWritesExactlyItsKeys();
    void toMapForms();
    void roundTripKeepsMicroseconds();
    void fromDocumentTakesTheIdentifier();
};

void SalonModelTest::minimalDocumentTakesDefaults()
{
    // With no extra entries, every field checked below except id, ownerId and createdAt has to
    // come from a default.
    const SalonModel s = readSalon({});
    QCOMPARE(s.id, QStringLiteral("salon-1"));
    QCOMPARE(s.ownerId, QStringLiteral("owner-1"));
    for (const QString &text : {s.name, s.address, s.city, s.description, s.category})
        QVERIFY(text.isEmpty());
    QCOMPARE(s.rating, 0.0);
    QCOMPARE(s.reviewCount, 0);
    QVERIFY(s.images.isEmpty());
    QVERIFY(!s.logoUrl);
    QVERIFY(s.workingHours.isEmpty());
    QVERIFY(s.closedDates.isEmpty() && s.services.isEmpty() && s.serviceCategories.isEmpty());
    QVERIFY(s.servicePacks.isEmpty() && s.dismissedSetupTasks.isEmpty());
    QVERIFY(!s.latitude && !s.longitude);
    QCOMPARE(s.createdAt, created);
    QVERIFY(s.socialLinks.isEmpty());
    QCOMPARE(s.rewardPointsEnabled, true);
    // The whole map is compared, so a default that gains, loses or changes a key fails here, not
    // just one with a wrong number.
    QCOMPARE(s.loyaltyConfig,
             (ValueMap{{QStringLiteral("cashbackPercent"), 5},
                       {QStringLiteral("expirationDays"), 30},
                       {QStringLiteral("pointsNeverExpire"), false}}));
    QCOMPARE(s.aiPromosEnabled, false);
    // Comparing the keys as a list also pins their order, which is the order in which the defaults
    // were inserted.
    QCOMPARE(s.aiPromoConfig.keys(),
             (QStringList{"topClientPercent", "winBackPercent", "winBackWeeks", "loyalPercent", "loyalMinVisits",
                          "birthdayEnabled", "birthdayPercent"}));
    QCOMPARE(s.aiPromoConfig,
             (ValueMap{{QStringLiteral("topClientPercent"), 30},
                       {QStringLiteral("winBackPercent"), 20},
                       {QStringLiteral("winBackWeeks"), 3},
                       {QStringLiteral("loyalPercent"), 15},
                       {QStringLiteral("loyalMinVisits"), 10},
                       {QStringLiteral("birthdayEnabled"), true},
                       {QStringLiteral("birthdayPercent"), 20}}));
    QCOMPARE(s.googleReviewReward,
             (ValueMap{{QStringLiteral("enabled"), false},
                       {QStringLiteral("discountPercent"), 10},
                       {QStringLiteral("googleMapsUrl"), ""}}));
    QCOMPARE(s.currency, QStringLiteral("MAD"));
    QCOMPARE(s.salonType, QStringLiteral("femme"));
    QCOMPARE(s.timezone, QStringLiteral("Africa/Casablanca"));
}

void SalonModelTest::numbersReadAsReals_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Value>("stored");
    QTest::addColumn<double>("expected");
    // Integers and reals are both covered because a number such as 4 may be stored without a
    // fraction, yet the field must still read as 4.0.
    QTest::newRow("rating integer") << "rating" << Value(4) << 4.0;
    QTest::newRow("rating real") << "rating" << Value(4.6) << 4.6;
    QTest::newRow("latitude integer") << "latitude" << Value(33) << 33.0;
    QTest::newRow("longitude real") << "longitude" << Value(-7.58) << -7.58;
}

void SalonModelTest::numbersReadAsReals()
{
    QFETCH(QString, key);
    QFETCH(Value, stored);
    QFETCH(double, expected);
    const SalonModel s = readSalon({{key, stored}});
    // Picks the field that the row's key names. Any key other than rating or latitude ends up at
    // longitude, so a row for a new field needs its own branch here.
    const double actual = key == QLatin1String("rating") ? s.rating
        : key == QLatin1String("latitude")               ? s.latitude.value()
                                                         : s.longitude.value();
    QCOMPARE(actual, expected);
    // The number is written back as a real, whatever it was stored as.
    QCOMPARE(s.toMap().value(key).type(), Value::Type::Double);
}

void SalonModelTest::timezone_data()
{
    QTest::addColumn<Value>("stored");
    QTest::addColumn<QString>("expected");
    // Text made only of spaces counts as no zone, the same as empty text or a value of another
    // type.
    QTest::newRow("three spaces") << Value("   ") << "Africa/Casablanca";
    QTest::newRow("empty") << Value("") << "Africa/Casablanca";
    QTest::newRow("number") << Value(1) << "Africa/Casablanca";
    QTest::newRow("list") << Value(ValueList{}) << "Africa/Casablanca";
    QTest::newRow("null") << Value() << "Africa/Casablanca";
    QTest::newRow("zone") << Value("Europe/Paris") << "Europe/Paris";
    // Blankness decides whether the default applies, but text that passes is kept untrimmed,
    // leading space included.
    QTest::newRow("leading space kept") << Value(" Europe/Paris") << " Europe/Paris";
}

void SalonModelTest::timezone()
{
    QFETCH(Value, stored);
    QFETCH(QString, expected);
    QCOMPARE(readSalon({{QStringLiteral("timezone"), stored}}).timezone, expected);
}

void SalonModelTest::socialLinksAreTexts()
{
    // One link of each kind: text, null and a number. The number is too large for 32 bits, so it
    // also shows that the conversion to text keeps all twelve digits.
    const SalonModel s = readSalon({{QStringLiteral("socialLinks"),
                                     ValueMap{{QStringLiteral("instagram"), "https://instagram.example/salon"},
                                              {QStringLiteral("tiktok"), Value()},
                                              {QStringLiteral("whatsapp"), 212600000000}}}});
    QCOMPARE(s.socialLinks.size(), 3);
    QCOMPARE(s.socialLinks.value(QStringLiteral("instagram")), QStringLiteral("https://instagram.example/salon"));
    // Looking up a missing key would also give an empty string, so the next comparison alone could
    // not show that the null entry was kept.
    QVERIFY(s.socialLinks.contains(QStringLiteral("tiktok")));
    QCOMPARE(s.socialLinks.value(QStringLiteral("tiktok")), QString());
    QCOMPARE(s.socialLinks.value(QStringLiteral("whatsapp")), QStringLiteral("212600000000"));
    // A null link becomes empty text on reading and is written that way, so the original null does
    // not come back.
    QCOMPARE(s.toMap().value(QStringLiteral("socialLinks")).toMap().value(QStringLiteral("tiktok")), Value(""));
}

void SalonModelTest::settingsMapsDefaultOnlyWhenAbsent()
{
    // A stored map that lacks keys is carried as stored; the offer settings fill the gaps.
    const ValueMap partial{{QStringLiteral("cashbackPercent"), 8}};
    // Three cases at once: a partial map, an empty map and a null. An empty map counts as stored
    // and stays empty, whereas null is treated like a missing key and brings in the default.
    const SalonModel s = readSalon({{QStringLiteral("loyaltyConfig"), partial},
                                    {QStringLiteral("aiPromoConfig"), ValueMap{}},
                                    {QStringLiteral("googleReviewReward"), Value()}});
    QCOMPARE(s.loyaltyConfig, partial);
    QVERIFY(s.aiPromoConfig.isEmpty());
    QCOMPARE(s.googleReviewReward, SalonModel::defaultGoogleReviewReward());
}

void SalonModelTest::embeddedEntriesAreKeptAsRead()
{
    // Readers of an entry judge its keys; the record keeps it whole, wrong types and order included.
    const ValueMap service{{QStringLiteral("title"), "Coupe"},
                           {QStringLiteral("price"), "cent"},
                           {QStringLiteral("duration"), 45.0},
                           {QStringLiteral("assignedMembers"), ValueList{Value("Sara")}}};
    // Tuesday comes before Monday, and Monday holds text in place of a map. Sorting the days or
    // dropping the odd entry would break the key comparison below.
    const ValueMap hours{{QStringLiteral("mardi"), ValueMap{{QStringLiteral("isOpen"), true}}},
                         {QStringLiteral("lundi"), "fermé"}};
    const SalonModel s =
        readSalon({{QStringLiteral("services"), ValueList{Value(service)}}, {QStringLiteral("workingHours"), hours}});
    QCOMPARE(s.services.size(), 1);
    QCOMPARE(s.services.first(), service);
    QCOMPARE(s.services.first().keys(), service.keys());
    QCOMPARE(s.workingHours.keys(), (QStringList{"mardi", "lundi"}));
    QCOMPARE(s.toMap().value(QStringLiteral("services")), Value(ValueList{Value(service)}));
}

void SalonModelTest::isClosedOnDate_data()
{
    QTest::addColumn<QStringList>("closedDates");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("closed");
    QTest::newRow("listed") << QStringList{"2025-03-07"} << QDate(2025, 3, 7) << true;
    // Dates match as text in the zero-padded year-month-day form. For 7 March 2025 the text looked
    // for is 2025-03-07, so 2025-3-7 does not match although it names the same day.
    QTest::newRow("no leading zeros") << QStringList{"2025-3-7"} << QDate(2025, 3, 7) << false;
    QTest::newRow("other day") << QStringList{"2025-03-08"} << QDate(2025, 3, 7) << false;
    QTest::newRow("two-digit month") << QStringList{"2024-12-25"} << QDate(2024, 12, 25) << true;
    QTest::newRow("none") << QStringList{} << QDate(2025, 3, 7) << false;
}

void SalonModelTest::isClosedOnDate()
{
    QFETCH(QStringList, closedDates);
    QFETCH(QDate, date);
    QFETCH(bool, closed);
    SalonModel s = readSalon({});
    // The list is set straight on the record, so this test covers the matching alone and not how
    // closedDates is read.
    s.closedDates = closedDates;
    QCOMPARE(s.isClosedOnDate(date), closed);
}

void SalonModelTest::toMapWritesExactlyItsKeys()
{
    // Apart from the base entries, every key given here is one that toMap leaves out, which shows
    // that stored values do not leak into the output.
    const SalonModel s = readSalon({{QStringLiteral("servicePacks"), ValueList{Value(ValueMap{})}},
                                    {QStringLiteral("currency"), "EUR"},
                                    {QStringLiteral("blacklist"), ValueList{}},
                                    {QStringLiteral("dismissedSetupTasks"), ValueList{Value("team")}},
                                    {QStringLiteral("stripeConnect"), ValueMap{}}});
    // The currency is read but missing from the keys below, so feeding toMap back into fromMap
    // would turn EUR into the default MAD.
    QCOMPARE(s.currency, QStringLiteral("EUR"));
    // A list comparison checks order and count as well as names, so a field added to toMap has to
    // be added here at the same position.
    QCOMPARE(s.toMap().keys(),
             (QStringList{"ownerId",
                          "name",
                          "address",
                          "city",
                          "description",
                          "category",
                          "rating",
                          "reviewCount",
                          "images",
                          "logoUrl",
                          "workingHours",
                          "closedDates",
                          "services",
                          "serviceCategories",
                          "latitude",
                          "longitude",
                          "createdAt",
                          "socialLinks",
                          "rewardPointsEnabled",
                          "loyaltyConfig",
                          "aiPromosEnabled",
                          "aiPromoConfig",
                          "googleReviewReward",
                          "salonType",
                          "timezone"}));
}

void SalonModelTest::toMapForms()
{
    const ValueMap map = readSalon({{QStringLiteral("rating"), 4},
                                    {QStringLiteral("reviewCount"), 12},
                                    {QStringLiteral("images"), ValueList{Value("https://img/1")}}})
                             .toMap();
    QCOMPARE(map.value(QStringLiteral("rating")), Value(4.0));
    QCOMPARE(map.value(QStringLiteral("reviewCount")), Value(12));
    QCOMPARE(map.value(QStringLiteral("images")), Value(ValueList{Value("https://img/1")}));
    // Fields with no value are written as null, so a merged write clears them.
    for (const char *key : {"logoUrl", "latitude", "longitude"}) {
        // Presence and null are checked apart, to tell a key written as null from one left out.
        // The key is passed as the message so that a failure names it.
        QVERIFY2(map.contains(QString::fromLatin1(key)), key);
        QVERIFY2(map.value(QString::fromLatin1(key)).isNull(), key);
    }
    QCOMPARE(map.value(QStringLiteral("createdAt")), Value(created));
}

void SalonModelTest::roundTripKeepsMicroseconds()
{
    SalonModel s =
        readSalon({{QStringLiteral("logoUrl"), "https://img/logo"},
                   {QStringLiteral("latitude"), 33.57},
                   {QStringLiteral("workingHours"),
                    ValueMap{{QStringLiteral("lundi"),
                              ValueMap{{QStringLiteral("isOpen"), true}, {QStringLiteral("open"), "09:30"}}}}}});
    QCOMPARE(s.createdAt.nanos, 123'456'000);
    // The identifier is not among the keys toMap writes, so it has to be passed along separately.
    const SalonModel again = SalonModel::fromMap(s.id, s.toMap());
    QCOMPARE(again.toMap(), s.toMap());
    QCOMPARE(again.createdAt, created);

    // Finer than a microsecond is not written.
    s.createdAt.nanos = 123'456'789;
    // The extra digits are cut, not rounded: 123,456,789 nanoseconds become 123,456,000, where
    // rounding would give 123,457,000.
    QCOMPARE(s.toMap().value(QStringLiteral("createdAt")).toTimestamp(), created);
}

void SalonModelTest::fromDocumentTakesTheIdentifier()
{
    cloud::DocumentData data;
    // The identifier is the last segment of the path, here abc, and not a field of the document.
    data.path = QStringLiteral("salons/abc");
    data.fields = ValueMap{{QStringLiteral("createdAt"), created}, {QStringLiteral("name"), "Atelier"}};
    const SalonModel s = SalonModel::fromDocument(cloud::DocumentSnapshot(data));
    QCOMPARE(s.id, QStringLiteral("abc"));
    QCOMPARE(s.name, QStringLiteral("Atelier"));
    // A snapshot without data stands for a document that does not exist. Reading it throws, so
    // callers cannot mistake it for a salon made up of defaults.
    QVERIFY_THROWS_EXCEPTION(
        RecordError, SalonModel::fromDocument(cloud::DocumentSnapshot(QStringLiteral("salons/gone"), std::nullopt)));
}

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(SalonModelTest)
#include "salon_model_test.moc"
