// The rules of a booking made at the salon, as pure functions: the member planner, open days,
// the hours offered and the free-hour test.
#include "services/appointment_planner.h"
#include "services/free_hours.h"
#include "services/opening_hours.h"

#include <QTest>
#include <QTimeZone>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// The stored maps hold lists of Value, so a QStringList has to be wrapped text by text before it
// can go into an entry; an empty input gives an empty list.
ValueList strings(const QStringList &texts)
{
    ValueList list;
    for (const QString &text : texts)
        list.append(text);
    return list;
}

// The defaults give an active member with no day off, so a row spells out only what it varies.
// Days off are ISO texts such as "2025-03-12".
TeamMemberModel member(const QString &id, const QString &name, const QStringList &services, bool active = true,
                       const QStringList &daysOff = {})
{
    TeamMemberModel m;
    m.id = id;
    m.name = name;
    m.assignedServiceNames = services;
    m.isActive = active;
    m.unavailableDates = daysOff;
    return m;
}

// The price is fixed at 100 because describe() does not show it; what the plan rows depend on is
// the name, the duration and the priority.
ValueMap service(const QString &name, qint64 minutes, const QStringList &priority = {})
{
    ValueMap entry{
        {QStringLiteral("name"), name}, {QStringLiteral("duration"), minutes}, {QStringLiteral("price"), 100}};
    // Without a priority the key is left out altogether, so those rows cover an entry that has no
    // "memberPriority", not one with an empty list.
    if (!priority.isEmpty())
        entry.insert(QStringLiteral("memberPriority"), strings(priority));
    return entry;
}

// 12 March 2025 (a Wednesday) at hh:mm, in the stored base.
cloud::Timestamp onDay(int hour, int minute)
{
    // The zone is given explicitly, so the instant does not shift with the time zone of the
    // machine that runs the tests.
    return cloud::Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 12), QTime(hour, minute), QTimeZone::utc()));
}

// An appointment already in the day, which makes its member busy from the given time for the given
// minutes. The id comes from the member alone, so two appointments of one member share it.
AppointmentModel busy(const QString &memberId, int hour, int minute, qint64 minutes)
{
    AppointmentModel a;
    a.id = memberId + QStringLiteral("-busy");
    a.assignedMemberId = memberId;
    a.dateTime = onDay(hour, minute);
    a.durationMinutes = minutes;
    return a;
}

// "10:00-10:45 amal", "-" for no member.
QStringList describe(const QList<PlannedAppointment> &plan)
{
    QStringList lines;
    for (const PlannedAppointment &p : plan) {
        // Only the two times and the member id enter the text. The date, the service name and the
        // price are not part of the comparison.
        lines.append(QStringLiteral("%1-%2 %3")
                         .arg(p.start.toDateTime().toString(QStringLiteral("HH:mm")),
                              p.end.toDateTime().toString(QStringLiteral("HH:mm")),
                              p.member ? p.member->id : QStringLiteral("-")));
    }
    return lines;
}

// Bundles the arguments of plan() so that a row can carry them in one column. Rows fill it by
// position, so changing the field order changes the meaning of every row.
struct PlanCase
{
    QList<ServiceToBook> services;
    QList<TeamMemberModel> members;
    // Appointments that already exist on the day, not the ones being planned.
    QList<AppointmentModel> day;
    cloud::Timestamp start;
};

// The order matters: with no priority, the first qualified and free member wins. All three do
// Coupe, only Btissam does Manucure and only Chama does Soin, which lets a row force one member
// through the service it picks.
const QList<TeamMemberModel> kTeam{
    member(QStringLiteral("amal"), QStringLiteral("Amal"), {QStringLiteral("Coupe"), QStringLiteral("Brushing")}),
    member(QStringLiteral("btissam"), QStringLiteral("Btissam"),
           {QStringLiteral("Coupe"), QStringLiteral("Brushing"), QStringLiteral("Manucure")}),
    member(QStringLiteral("chama"), QStringLiteral("Chama"), {QStringLiteral("Coupe"), QStringLiteral("Soin")}),
};

SalonModel salonWithHours(const ValueMap &hours, const QStringList &closedDates = {})
{
    SalonModel salon;
    salon.workingHours = hours;
    salon.closedDates = closedDates;
    return salon;
}

// A null open or close means the key is absent, while isOpen is written even when null. An entry
// with no isOpen key therefore has to be built by hand, as the "isOpen absent" row does.
ValueMap day(const Value &isOpen, const Value &open = Value(), const Value &close = Value())
{
    ValueMap entry{{QStringLiteral("isOpen"), isOpen}};
    if (!open.isNull())
        entry.insert(QStringLiteral("open"), open);
    if (!close.isNull())
        entry.insert(QStringLiteral("close"), close);
    return entry;
}

} // namespace

// A data column needs a metatype, and the macro must stand at global scope after the complete
// type. The name is still reachable from the unnamed namespace because this is the same
// translation unit.
Q_DECLARE_METATYPE(PlanCase)

class BookingRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, then runs plan() once per row. Each expected line is one service,
    // in booking order.
    void plan_data()
    {
        QTest::addColumn<PlanCase>("input");
        QTest::addColumn<QStringList>("expected");
        // Goes through the planner's own conversion, so these rows test selectedServices() and
        // plan() together.
        const auto selected = [](const QList<ValueMap> &entries) {
            return AppointmentPlanner::selectedServices(entries);
        };

        // All three members do Coupe and are free, so the list order decides and Amal is taken.
        QTest::newRow("one service, first free qualified member of the list")
            << PlanCase{selected({service("Coupe", 60)}), kTeam, {}, onDay(10, 0)} << QStringList{"10:00-11:00 amal"};
        // Each start is the previous end: 10:00 + 30 = 10:30, + 45 = 11:15, + 60 = 12:15. Amal may
        // follow herself, but she does not do Manucure, so Btissam takes the last one.
        QTest::newRow("several services follow one another")
            << PlanCase{selected({service("Coupe", 30), service("Brushing", 45), service("Manucure", 60)}),
                        kTeam,
                        {},
                        onDay(10, 0)}
            << QStringList{"10:00-10:30 amal", "10:30-11:15 amal", "11:15-12:15 btissam"};
        // Coupe at 10:00-10:45 overlaps Amal's 10:00-10:30, so Btissam gets it. At 10:45 Amal is
        // free again and, being first in the list, takes Brushing.
        QTest::newRow("a busy member is passed over, an appointment that only touches is not in the way")
            << PlanCase{selected({service("Coupe", 45), service("Brushing", 30)}),
                        kTeam,
                        {busy("amal", 9, 30, 30), busy("amal", 10, 0, 30)},
                        onDay(10, 0)}
            << QStringList{"10:00-10:45 btissam", "10:45-11:15 amal"};
        // The entries are built here with their match name, without selectedServices(). The second
        // starts at 11:00, exactly when the first ends, so the two only touch and Amal keeps both.
        QTest::newRow("a member planned earlier in the booking is busy for an overlapping service")
            << PlanCase{{{service("Coupe", 60), "Coupe"}, {service("Coupe", 60), "Coupe"}}, kTeam, {}, onDay(10, 0)}
            << QStringList{"10:00-11:00 amal", "11:00-12:00 amal"};
        // Chama is last in the team but first in the priority, so the priority outranks the list
        // order.
        QTest::newRow("priority by member identifiers, as the priority editor writes them")
            << PlanCase{selected({service("Coupe", 30, {"chama", "btissam"})}), kTeam, {}, onDay(10, 0)}
            << QStringList{"10:00-10:30 chama"};
        // Btissam takes 10:00-10:30, which only touches her 10:30 appointment. That appointment
        // blocks her for the second service; Amal and Chama are both unlisted, so the team order
        // picks Amal.
        QTest::newRow("priority by names; an unlisted member comes after the listed ones")
            << PlanCase{selected({service("Coupe", 30, {"Btissam"}), service("Coupe", 30, {"Btissam"})}),
                        kTeam,
                        {busy("btissam", 10, 30, 30)},
                        onDay(10, 0)}
            << QStringList{"10:00-10:30 btissam", "10:30-11:00 amal"};
        // "gone" is neither an id nor a name in the team, so it is skipped and the next entry,
        // Chama, is used.
        QTest::newRow("priority entry of a deleted member matches nobody")
            << PlanCase{selected({service("Coupe", 30, {"gone", "chama"})}), kTeam, {}, onDay(10, 0)}
            << QStringList{"10:00-10:30 chama"};
        // The clock advances even when no member is found: Massage still fills 10:00-11:00 and
        // Coupe starts at 11:00.
        QTest::newRow("nobody qualified: no member, the next service still starts at its end")
            << PlanCase{selected({service("Massage", 60), service("Coupe", 30)}), kTeam, {}, onDay(10, 0)}
            << QStringList{"10:00-11:00 -", "11:00-11:30 amal"};
        // Three shapes of overlap with 10:00-10:30: Amal's 09:00-11:00 covers it, Btissam's
        // 10:15-10:25 lies inside it, and Chama's from 10:29 cuts its last minute.
        QTest::newRow("everybody busy") << PlanCase{
            selected({service("Coupe", 30)}),
            kTeam,
            {busy("amal", 9, 0, 120), busy("btissam", 10, 15, 10), busy("chama", 10, 29, 60)},
            onDay(10, 0)} << QStringList{"10:00-10:30 -"};
        // Each of the first three members fails exactly one condition. The last has a day off on
        // the 13th, which must not count for a booking on the 12th.
        QTest::newRow("inactive, off that day or not doing the service: never chosen") << PlanCase{
            selected({service("Coupe", 30)}),
            {member("off", "Off", {"Coupe"}, true, {"2025-03-12"}), member("idle", "Idle", {"Coupe"}, false),
             member("other", "Other", {"Soin"}), member("on", "On", {"Coupe"}, true, {"2025-03-13"})},
            {},
            onDay(10, 0)} << QStringList{"10:00-10:30 on"};
        // A selected service does not fall back to its title for matching: member "s", who does
        // "Sans nom" and comes first, is passed over for "t". Pack services do match by title, as
        // the next row shows.
        QTest::newRow("a service without a name is matched as \"Service\"")
            << PlanCase{selected({ValueMap{{"title", "Sans nom"}, {"duration", 20}}}),
                        {member("s", "S", {"Sans nom"}), member("t", "T", {"Service"})},
                        {},
                        onDay(10, 0)}
            << QStringList{"10:00-10:20 t"};
        // The pack's own order counts, not that of the offered list, which has Manucure first.
        // Soin is found by its title with 60 minutes, so Manucure starts at 15:00 and ends at
        // 15:45.
        QTest::newRow("a pack books its services in order, by name or title") << PlanCase{
            AppointmentPlanner::packServices(ValueMap{{"services", strings({"Soin", "Manucure"})}},
                                             {service("Manucure", 45), ValueMap{{"title", "Soin"}, {"duration", 60}}}),
            kTeam,
            {},
            onDay(14, 0)} << QStringList{"14:00-15:00 chama", "15:00-15:45 btissam"};
        // The missing service keeps its name for matching, so "r" is still assigned to it. Coupe
        // keeps its offered 60 minutes, but nobody here does it, hence the "-".
        QTest::newRow("a pack naming a service no longer offered books 30 minutes of it")
            << PlanCase{AppointmentPlanner::packServices(ValueMap{{"services", strings({"Retiré", "Coupe"})}},
                                                         {service("Coupe", 60)}),
                        {member("r", "R", {"Retiré"})},
                        {},
                        onDay(9, 0)}
            << QStringList{"09:00-09:30 r", "09:30-10:30 -"};
        // The pack has no "services" key at all; the result is an empty plan, not a default
        // booking.
        QTest::newRow("a pack without services books nothing")
            << PlanCase{AppointmentPlanner::packServices(ValueMap{{"name", "Vide"}}, {service("Coupe", 60)}),
                        kTeam,
                        {},
                        onDay(9, 0)}
            << QStringList{};
    }

    void plan()
    {
        QFETCH(PlanCase, input);
        QFETCH(QStringList, expected);
        // plan() takes the start before the day's appointments, the reverse of the field order in
        // PlanCase.
        QCOMPARE(describe(AppointmentPlanner::plan(input.services, input.members, input.start, input.day)), expected);
    }

    // Checks the entries that packServices() returns, because the plan rows never look at prices.
    void packEntriesAreTheOfferedOnes()
    {
        // Two offered entries answer to "Soin", one by title and one by name. The first in the
        // offered list wins, hence the price 250.5 and not 1.
        const QList<ServiceToBook> pack = AppointmentPlanner::packServices(
            ValueMap{{"services", strings({"Soin", "Absent"})}},
            {ValueMap{{"title", "Soin"}, {"price", 250.5}}, ValueMap{{"name", "Soin"}, {"price", 1}}});
        // A failed QCOMPARE returns from the slot, so the indexing below is never reached with a
        // shorter list.
        QCOMPARE(pack.size(), 2);
        QCOMPARE(pack[0].entry.value("price").toDouble(), 250.5);
        QCOMPARE(pack[0].matchName, QStringLiteral("Soin"));
        // A name that is not offered gets an entry of its own, carrying that name and reading as
        // price 0.
        QCOMPARE(pack[1].entry.value("name").toString(), QStringLiteral("Absent"));
        QCOMPARE(pack[1].entry.value("price").toDouble(), 0.0);
    }

    // Working hours are keyed by lowercase French weekday names, so "mercredi" is the key that
    // counts for the tested date.
    void isDayOpen_data()
    {
        QTest::addColumn<ValueMap>("hours");
        QTest::addColumn<QStringList>("closedDates");
        QTest::addColumn<bool>("open");
        // 12 March 2025 is a Wednesday.
        QTest::newRow("open day") << ValueMap{{"mercredi", day(true)}} << QStringList{} << true;
        // A closed date overrides a weekday that is open.
        QTest::newRow("closed date") << ValueMap{{"mercredi", day(true)}} << QStringList{"2025-03-12"} << false;
        QTest::newRow("no entry for the day") << ValueMap{{"jeudi", day(true)}} << QStringList{} << false;
        QTest::newRow("isOpen false") << ValueMap{{"mercredi", day(false)}} << QStringList{} << false;
        QTest::newRow("isOpen null") << ValueMap{{"mercredi", day(Value())}} << QStringList{} << false;
        // Opening times alone do not open a day; without isOpen it is closed.
        QTest::newRow("isOpen absent") << ValueMap{{"mercredi", ValueMap{{"open", "09:00"}}}} << QStringList{} << false;
        // An entry that is not a map counts as open, unlike a map without isOpen, which counts as
        // closed.
        QTest::newRow("entry that is not a map") << ValueMap{{"mercredi", "oui"}} << QStringList{} << true;
        QTest::newRow("no working hours") << ValueMap{} << QStringList{} << false;
    }

    void isDayOpen()
    {
        QFETCH(ValueMap, hours);
        QFETCH(QStringList, closedDates);
        QFETCH(bool, open);
        QCOMPARE(OpeningHours::isDayOpen(salonWithHours(hours, closedDates), QDate(2025, 3, 12)), open);
    }

    // Offered hours are whole hours with both ends included, so closing at 18:00 still offers 18.
    void offeredHours_data()
    {
        QTest::addColumn<ValueMap>("hours");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("09:00 to 18:00") << ValueMap{{"mercredi", day(true, "09:00", "18:00")}}
                                        << QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
        // The minutes are dropped, so 14:30 offers 14. A closed day still yields hours, which
        // makes isDayOpen() a separate check for callers.
        QTest::newRow("isOpen plays no part")
            << ValueMap{{"mercredi", day(false, "14:30", "16:00")}} << QList<int>{14, 15, 16};
        // An entry without times reads 9 to 18, which is a different fallback from a missing
        // entry, 8 to 20.
        QTest::newRow("absent times read 09:00 and 18:00")
            << ValueMap{{"mercredi", ValueMap{}}} << QList<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
        // An unreadable opening time falls back to 8, not to the 9 it begins with; an unreadable
        // closing time, in the next row, falls back to 20.
        QTest::newRow("9h30 is not a whole number before a colon")
            << ValueMap{{"mercredi", day(true, "9h30", "10:00")}} << QList<int>{8, 9, 10};
        QTest::newRow("closing not a whole number")
            << ValueMap{{"mercredi", day(true, "18:00", "soir")}} << QList<int>{18, 19, 20};
        QTest::newRow("no entry: 8 to 20")
            << ValueMap{} << QList<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        // Counted with both ends, 9 - 10 + 1 gives 0 hours here and 9 - 18 + 1 gives -8 in the
        // next row, so zero and negative ranges are covered separately.
        QTest::newRow("closing an hour before opening: none")
            << ValueMap{{"mercredi", day(true, "10:00", "09:00")}} << QList<int>{};
        QTest::newRow("closing long before opening: none")
            << ValueMap{{"mercredi", day(true, "18:00", "09:00")}} << QList<int>{};
    }

    void offeredHours()
    {
        QFETCH(ValueMap, hours);
        QFETCH(QList<int>, expected);
        QCOMPARE(OpeningHours::offeredHours(salonWithHours(hours), QDate(2025, 3, 12)), expected);
    }

    // An invalid QDate in the last column stands for no day found.
    void firstOpenDay_data()
    {
        QTest::addColumn<ValueMap>("hours");
        QTest::addColumn<QStringList>("closedDates");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("expected");
        // Between the bounds 11 March 2025 and 12 March 2026.
        QTest::newRow("the day itself") << ValueMap{{"mercredi", day(true)}} << QStringList{} << QDate(2025, 3, 12)
                                        << QDate(2025, 3, 12);
        // Saturday the 15th comes before the next Wednesday, the 19th, so the search goes day by
        // day and not week by week.
        QTest::newRow("a closed day moves on to the next open one")
            << ValueMap{{"mercredi", day(true)}, {"samedi", day(true)}} << QStringList{"2025-03-12"}
            << QDate(2025, 3, 12) << QDate(2025, 3, 15);
        // Four Wednesdays in a row are closed, which puts the answer 28 days after the start.
        QTest::newRow("further than two weeks ahead")
            << ValueMap{{"mercredi", day(true)}} << QStringList{"2025-03-12", "2025-03-19", "2025-03-26", "2025-04-02"}
            << QDate(2025, 3, 12) << QDate(2025, 4, 9);
        // The start is a Wednesday and the last bound the Thursday after it, so no Tuesday is left
        // ahead. The search then begins again at the first bound, 11 March 2025, itself a Tuesday.
        QTest::newRow("only days before the start: back to the first bound")
            << ValueMap{{"mardi", day(true)}} << QStringList{} << QDate(2026, 3, 11) << QDate(2025, 3, 11);
        // The start is first clamped to 12 March 2026, a Thursday, which is open and so is
        // returned itself.
        QTest::newRow("a start past the last bound is brought back within")
            << ValueMap{{"jeudi", day(true)}} << QStringList{} << QDate(2027, 1, 1) << QDate(2026, 3, 12);
        QTest::newRow("no open day at all")
            << ValueMap{{"mercredi", day(false)}} << QStringList{} << QDate(2025, 3, 12) << QDate();
    }

    void firstOpenDay()
    {
        QFETCH(ValueMap, hours);
        QFETCH(QStringList, closedDates);
        QFETCH(QDate, from);
        QFETCH(QDate, expected);
        const std::optional<QDate> found = OpeningHours::firstOpenDay(salonWithHours(hours, closedDates), from,
                                                                      QDate(2025, 3, 11), QDate(2026, 3, 12));
        QCOMPARE(found.value_or(QDate()), expected);
    }

    // An hour has two slots, on the hour and at the half hour. It is available when a qualified
    // member is free for the whole service at one of them.
    void isHourAvailable_data()
    {
        QTest::addColumn<QList<ValueMap>>("selected");
        QTest::addColumn<bool>("packMode");
        QTest::addColumn<QList<TeamMemberModel>>("members");
        QTest::addColumn<QStringList>("closedDates");
        QTest::addColumn<int>("hour");
        QTest::addColumn<bool>("available");
        const QList<TeamMemberModel> one{member("amal", "Amal", {"Coupe"})};
        // Amal is busy from 10:00 to 10:30 (and a cancelled booking never reaches the test).
        QTest::newRow("slot that only touches the appointment")
            << QList<ValueMap>{service("Coupe", 60)} << false << one << QStringList{} << 9 << true;
        // 10:00-11:00 overlaps her appointment, but 10:30-11:30 starts as it ends, and one free
        // slot is enough.
        QTest::newRow("free at the half hour")
            << QList<ValueMap>{service("Coupe", 60)} << false << one << QStringList{} << 10 << true;
        // With 120 minutes, both 09:00-11:00 and 09:30-11:30 contain 10:00-10:30.
        QTest::newRow("busy at both slots")
            << QList<ValueMap>{service("Coupe", 120)} << false << one << QStringList{} << 9 << false;
        QTest::newRow("another qualified member is free")
            << QList<ValueMap>{service("Coupe", 120)} << false
            << QList<TeamMemberModel>{member("amal", "Amal", {"Coupe"}), member("b", "B", {"Coupe"})} << QStringList{}
            << 9 << true;
        // 15:00 is well clear of Amal's appointment, so in this row and the following ones only
        // the rule under test can make the hour unavailable.
        QTest::newRow("a member without services never makes an hour available")
            << QList<ValueMap>{service("Coupe", 30)} << false << QList<TeamMemberModel>{member("x", "X", {})}
            << QStringList{} << 15 << false;
        QTest::newRow("a member off that day")
            << QList<ValueMap>{service("Coupe", 30)} << false
            << QList<TeamMemberModel>{member("x", "X", {"Coupe"}, true, {"2025-03-12"})} << QStringList{} << 15
            << false;
        QTest::newRow("an inactive member")
            << QList<ValueMap>{service("Coupe", 30)} << false
            << QList<TeamMemberModel>{member("x", "X", {"Coupe"}, false)} << QStringList{} << 15 << false;
        // Amal could do Coupe at 15:00, but Soin comes first and nobody does it. The order of the
        // selection therefore changes the answer.
        QTest::newRow("only the first selected service is tested")
            << QList<ValueMap>{service("Soin", 30), service("Coupe", 30)} << false << one << QStringList{} << 15
            << false;
        // With nothing to test the hour stays available, even with an empty team.
        QTest::newRow("no service selected")
            << QList<ValueMap>{} << false << QList<TeamMemberModel>{} << QStringList{} << 15 << true;
        // Nobody does Soin here, so the hour is available only because pack mode skips the member
        // test.
        QTest::newRow("pack mode") << QList<ValueMap>{service("Soin", 30)} << true << QList<TeamMemberModel>{}
                                   << QStringList{} << 15 << true;
        QTest::newRow("a service without name") << QList<ValueMap>{ValueMap{{"title", "Soin"}}} << false
                                                << QList<TeamMemberModel>{} << QStringList{} << 15 << true;
        // The closed date is checked before the rule that an empty selection is available.
        QTest::newRow("closed date") << QList<ValueMap>{} << false << one << QStringList{"2025-03-12"} << 15 << false;
    }

    void isHourAvailable()
    {
        QFETCH(QList<ValueMap>, selected);
        QFETCH(bool, packMode);
        QFETCH(QList<TeamMemberModel>, members);
        QFETCH(QStringList, closedDates);
        QFETCH(int, hour);
        QFETCH(bool, available);
        const FreeHours::Booking booking{QDate(2025, 3, 12), selected, packMode, members, {busy("amal", 10, 0, 30)}};
        // The salon has no working hours, yet many rows are available: this test looks at closed
        // dates and members, and leaves opening hours to OpeningHours.
        QCOMPARE(FreeHours::isHourAvailable(salonWithHours({}, closedDates), booking, hour), available);
    }
};

// Nothing here needs a window, so a core application is enough. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BookingRulesTest)
#include "booking_rules_test.moc"
