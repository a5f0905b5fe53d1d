/*
 * Checks how appointments and team members are read from stored maps and written back. Appointment
 * tests start from one small document holding two fixed times, add the keys under test, pass it
 * through fromMap and then look at the fields or at the maps written from them. Public and private
 * output are checked separately, so that contact and payment data stay out of the public map. Key
 * lists are compared as lists, which makes the written order part of the contract.
 */
#include "models/appointment_model.h"
#include "models/team_member_model.h"

#include <QTest>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// Lets a ValueMap travel in a QVariant, which the columns of the data tables and QFETCH rely on.
Q_DECLARE_METATYPE(cloud::ValueMap)

namespace {

// 2025-03-07 10:00:00.654321 UTC
const Timestamp tenOClock{1'741'341'600, 654'321'000};
// One hour before tenOClock and with another fraction, so swapping the two times in a model would
// show.
const Timestamp created{1'741'338'000, 123'456'000};

// The two times are the only keys in the base document, so any other field read from it without
// extras shows its default.
ValueMap appointmentDocument(ValueMap extra = {})
{
    ValueMap data{{QStringLiteral("dateTime"), tenOClock}, {QStringLiteral("createdAt"), created}};
    for (const auto &[key, value] : extra)
        data.insert(key, value);
    return data;
}

AppointmentModel readAppointment(ValueMap extra = {})
{
    return AppointmentModel::fromMap(QStringLiteral("appt-1"), appointmentDocument(std::move(extra)));
}

} // namespace

class AppointmentTeamModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appointmentDefaults();
    void wallClockFieldsSurviveAnyZone();
    void appointmentReadsEveryKey();
    // Qt Test runs a slot ending in _data to fill the table for the test of the same name; it is
    // not a test itself.
    void toPublicMap_data();
    void toPublicMap();
    void toPublicMapRoundTrip();
    void toPrivateMap_data();
    void toPrivateMap();
    void copyWithKeepsWhatIsNotGiven();
    void memberDefaults();
    void memberSlotsAndLists();
    void memberToMap();
};

void AppointmentTeamModelTest::appointmentDefaults()
{
    // Missing text such as the client's identifier becomes an empty string, while the contact,
    // member and payment fields become empty optionals. Callers can therefore tell "not given"
    // from a value for the latter.
    const AppointmentModel a = readAppointment();
    QCOMPARE(a.id, QStringLiteral("appt-1"));
    QVERIFY(a.clientId.isEmpty() && a.salonId.isEmpty() && a.salonName.isEmpty() && a.serviceName.isEmpty());
    QCOMPARE(a.price, 0.0);
    QCOMPARE(a.status, QStringLiteral("upcoming"));
    QCOMPARE(a.durationMinutes, qint64(30));
    QVERIFY(!a.clientName && !a.clientPhone && !a.assignedMemberId && !a.assignedMemberName && !a.groupId);
    QVERIFY(!a.selectedOptions && !a.selectedDesignIsVideo && !a.managementToken);
    QVERIFY(!a.paymentStatus && !a.paymentAmount && !a.paymentIntentId);
    QCOMPARE(a.createdAt, created);
}

void AppointmentTeamModelTest::wallClockFieldsSurviveAnyZone()
{
    // The test runs under a zone far from UTC: the stored fields must not move.
    QVERIFY2(QDateTime::currentDateTime().offsetFromUtc() != 0, "run under a zone other than UTC (CTest sets TZ)");
    // Read and written back, the time must match to the last digit, and as a QDateTime it must say
    // 10:00 in UTC and not in the local zone.
    const AppointmentModel a = readAppointment();
    QCOMPARE(a.dateTime, tenOClock);
    const QDateTime utc = a.dateTime.toDateTime();
    QCOMPARE(utc.timeSpec(), Qt::UTC);
    // QDateTime counts in milliseconds, so .654321 becomes 654; the full fraction survives only in
    // the Timestamp.
    QCOMPARE(utc.time(), QTime(10, 0, 0, 654));
    QCOMPARE(utc.date(), QDate(2025, 3, 7));
    QCOMPARE(a.toPublicMap().value(QStringLiteral("dateTime")), Value(tenOClock));
}

void AppointmentTeamModelTest::appointmentReadsEveryKey()
{
    // The price, 150, and the payment amount, 50, are stored as integers here and must still be
    // read as doubles.
    const AppointmentModel a = readAppointment({
        {QStringLiteral("clientId"), "walk-in"},
        {QStringLiteral("price"), 150},
        {QStringLiteral("durationMinutes"), 45},
        {QStringLiteral("status"), "completed"},
        {QStringLiteral("clientName"), "Nadia"},
        {QStringLiteral("selectedOptions"), ValueList{Value("Long"), Value("Lissage")}},
        {QStringLiteral("selectedDesignIsVideo"), false},
        {QStringLiteral("paymentStatus"), "deposit_paid"},
        {QStringLiteral("paymentAmount"), 50},
        {QStringLiteral("paymentCurrency"), "MAD"},
    });
    QCOMPARE(a.clientId, QStringLiteral("walk-in"));
    QCOMPARE(a.price, 150.0);
    QCOMPARE(a.durationMinutes, qint64(45));
    QCOMPARE(a.status, QStringLiteral("completed"));
    QCOMPARE(a.clientName, std::optional<QString>(QStringLiteral("Nadia")));
    QCOMPARE(a.selectedOptions, std::optional<QStringList>(QStringList{"Long", "Lissage"}));
    // The optional holds false, which differs from the empty optional that a missing key gives.
    QCOMPARE(a.selectedDesignIsVideo, std::optional<bool>(false));
    QCOMPARE(a.paymentStatus, std::optional<QString>(QStringLiteral("deposit_paid")));
    QCOMPARE(a.paymentAmount, std::optional<double>(50.0));
    QCOMPARE(a.paymentCurrency, std::optional<QString>(QStringLiteral("MAD")));
}

void AppointmentTeamModelTest::toPublicMap_data()
{
    QTest::addColumn<ValueMap>("extra");
    QTest::addColumn<QStringList>("optionalKeys"); // written after the nine keys that are always there

    QTest::newRow("nothing optional") << ValueMap{} << QStringList{};
    // An empty list and a false flag are left out when writing, just like missing keys.
    QTest::newRow("empty options, video false")
        << ValueMap{{QStringLiteral("selectedOptions"), ValueList{}}, {QStringLiteral("selectedDesignIsVideo"), false}}
        << QStringList{};
    // The input lists its keys in another order than the expected output, which shows that
    // toPublicMap() sets the order itself.
    QTest::newRow("member, group, design")
        << ValueMap{{QStringLiteral("selectedDesignIsVideo"), true},
                    {QStringLiteral("groupId"), "g1"},
                    {QStringLiteral("assignedMemberName"), "Sara"},
                    {QStringLiteral("assignedMemberId"), "m1"},
                    {QStringLiteral("selectedOptions"), ValueList{Value("Long")}},
                    {QStringLiteral("selectedDesignUrl"), "https://d/1"}}
        << QStringList{"assignedMemberId", "assignedMemberName", "groupId",
                       "selectedOptions",  "selectedDesignUrl",  "selectedDesignIsVideo"};
    // These keys are present in the model, yet the public map must be the same nine keys as with
    // nothing optional.
    QTest::newRow("contact and payment never public")
        << ValueMap{{QStringLiteral("clientName"), "Nadia"},    {QStringLiteral("clientPhone"), "+212600"},
                    {QStringLiteral("managementToken"), "tok"}, {QStringLiteral("paymentStatus"), "paid"},
                    {QStringLiteral("paymentAmount"), 100.0},   {QStringLiteral("paymentIntentId"), "pi_1"},
                    {QStringLiteral("paymentCurrency"), "MAD"}, {QStringLiteral("paymentChargedKind"), "full"}}
        << QStringList{};
}

void AppointmentTeamModelTest::toPublicMap()
{
    QFETCH(ValueMap, extra);
    QFETCH(QStringList, optionalKeys);
    const QStringList always{"clientId", "salonId", "salonName", "serviceName",    "price",
                             "dateTime", "status",  "createdAt", "durationMinutes"};
    // Equality of the whole list catches an extra key, a missing one and a changed order alike.
    QCOMPARE(readAppointment(extra).toPublicMap().keys(), always + optionalKeys);
}

void AppointmentTeamModelTest::toPublicMapRoundTrip()
{
    // The price goes in as the integer 120 and comes out as 120.0. The duration is not given, but
    // its default of 30 is written. Reading that map again must give an identical one, so nothing
    // drifts on a second pass.
    const AppointmentModel a = readAppointment({{QStringLiteral("price"), 120},
                                                {QStringLiteral("assignedMemberId"), "m1"},
                                                {QStringLiteral("assignedMemberName"), "Sara"}});
    const ValueMap map = a.toPublicMap();
    QCOMPARE(map.value(QStringLiteral("price")), Value(120.0));
    QCOMPARE(map.value(QStringLiteral("durationMinutes")), Value(30));
    QCOMPARE(map.value(QStringLiteral("createdAt")), Value(created));
    QCOMPARE(AppointmentModel::fromMap(a.id, map).toPublicMap(), map);
}

void AppointmentTeamModelTest::toPrivateMap_data()
{
    QTest::addColumn<ValueMap>("extra");
    QTest::addColumn<QStringList>("keys");
    // With no contact data the private map is empty, without null entries as placeholders.
    QTest::newRow("nothing") << ValueMap{} << QStringList{};
    QTest::newRow("phone only") << ValueMap{{QStringLiteral("clientPhone"), "+212600"}} << QStringList{"clientPhone"};
    // Given in reverse, the three keys must still come out in the fixed order.
    QTest::newRow("all three") << ValueMap{{QStringLiteral("managementToken"), "t"},
                                           {QStringLiteral("clientPhone"), "+212600"},
                                           {QStringLiteral("clientName"), "Nadia"}}
                               << QStringList{"clientName", "clientPhone", "managementToken"};
}

void AppointmentTeamModelTest::toPrivateMap()
{
    QFETCH(ValueMap, extra);
    QFETCH(QStringList, keys);
    QCOMPARE(readAppointment(extra).toPrivateMap().keys(), keys);
}

void AppointmentTeamModelTest::copyWithKeepsWhatIsNotGiven()
{
    const AppointmentModel a =
        readAppointment({{QStringLiteral("clientPhone"), "+212600"}, {QStringLiteral("managementToken"), "tok"}});
    // The first argument is the client's name. The phone and the token, not given, carry over, and
    // the source object stays as it was.
    const AppointmentModel b = a.copyWith(QStringLiteral("Nadia"));
    QCOMPARE(b.clientName, std::optional<QString>(QStringLiteral("Nadia")));
    QCOMPARE(b.clientPhone, std::optional<QString>(QStringLiteral("+212600")));
    QCOMPARE(b.managementToken, std::optional<QString>(QStringLiteral("tok")));
    QVERIFY(!a.clientName);
    // An empty optional means "not given", not "clear this field", so the name, phone and token of
    // b all remain.
    const AppointmentModel c = b.copyWith(std::nullopt, std::nullopt, std::nullopt);
    QCOMPARE(c.toPrivateMap(), b.toPrivateMap());
}

void AppointmentTeamModelTest::memberDefaults()
{
    // Without a stored createdAt the model takes the current time. It cannot be known exactly, so
    // it is bracketed between two readings of the clock.
    const Timestamp before = Timestamp::now();
    const TeamMemberModel m =
        TeamMemberModel::fromMap(QStringLiteral("m1"), ValueMap{{QStringLiteral("name"), "Sara"}});
    const Timestamp after = Timestamp::now();
    QCOMPARE(m.id, QStringLiteral("m1"));
    QCOMPARE(m.name, QStringLiteral("Sara"));
    QCOMPARE(m.role, QStringLiteral("member"));
    QVERIFY(m.pinHash.isEmpty() && m.salonId.isEmpty());
    QVERIFY(!m.phone && !m.photoUrl);
    // A member whose document lacks the isActive key counts as active.
    QVERIFY(m.isActive);
    QVERIFY(before <= m.createdAt && m.createdAt <= after);
    QVERIFY(m.unavailableDates.isEmpty() && m.unavailableSlots.isEmpty() && m.assignedServiceNames.isEmpty());
}

void AppointmentTeamModelTest::memberSlotsAndLists()
{
    const TeamMemberModel m = TeamMemberModel::fromMap(
        QStringLiteral("m1"),
        ValueMap{{QStringLiteral("unavailableSlots"),
                  ValueMap{{QStringLiteral("2025-03-07"), ValueList{Value("10:00"), Value("10:30")}},
                           {QStringLiteral("2025-03-08"), ValueList{}}}},
                 {QStringLiteral("assignedServiceNames"), ValueList{Value("Coupe")}},
                 {QStringLiteral("role"), "gerant"},
                 {QStringLiteral("createdAt"), created}});
    QCOMPARE(m.unavailableSlots.value(QStringLiteral("2025-03-07")), (QStringList{"10:00", "10:30"}));
    // A day with an empty list of slots keeps its key and is not dropped.
    QVERIFY(m.unavailableSlots.contains(QStringLiteral("2025-03-08")));
    QCOMPARE(m.assignedServiceNames, QStringList{"Coupe"});
    QCOMPARE(m.role, QStringLiteral("gerant"));
    QCOMPARE(m.createdAt, created);
    // Writing, reading and writing again must give the same map, including the nested map of
    // slots.
    QCOMPARE(TeamMemberModel::fromMap(m.id, m.toMap()).toMap(), m.toMap());
}

void AppointmentTeamModelTest::memberToMap()
{
    TeamMemberModel m =
        TeamMemberModel::fromMap(QStringLiteral("m1"), ValueMap{{QStringLiteral("createdAt"), created}});
    ValueMap map = m.toMap();
    // The two optional fields differ: a missing phone is still written, as null, while a missing
    // photoUrl has no key at all.
    QCOMPARE(map.keys(),
             (QStringList{"salonId", "name", "role", "pinHash", "phone", "isActive", "createdAt", "unavailableDates",
                          "unavailableSlots", "assignedServiceNames"}));
    QVERIFY(map.value(QStringLiteral("phone")).isNull());
    QCOMPARE(map.value(QStringLiteral("createdAt")), Value(created));

    // Once set, photoUrl is added after the other keys, so their order does not change.
    m.phone = QStringLiteral("+212611");
    m.photoUrl = QStringLiteral("https://img/m1");
    map = m.toMap();
    QCOMPARE(map.value(QStringLiteral("phone")), Value("+212611"));
    QCOMPARE(map.keys().last(), QStringLiteral("photoUrl"));
}

// The models need no windows, so the test runs on a plain QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(AppointmentTeamModelTest)
#include "appointment_team_model_test.moc"
