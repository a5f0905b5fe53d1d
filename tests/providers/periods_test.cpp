/*
 * Checks the functions that turn a period and a date into start and end instants. Qt Test runs a
 * slot once per row of its _data partner, and QFETCH picks the row's values by column name, so
 * names and types in the two must agree. Appointment, home and client bounds are expected as local
 * midnights, agenda and statistics bounds as UTC midnights. The expected dates are written out by
 * hand instead of being computed, so a mistake in the calendar arithmetic cannot hide in the test.
 */
#include "providers/periods.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Reads the fields as wall-clock time in the zone of the process, so the instant behind a row
// depends on that zone. Leaving out the hour gives local midnight.
QDateTime local(int y, int m, int d, int h = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::LocalTime);
}

// QDateTime compares instants, not fields: in New York utc(2025, 3, 3) lies five hours before
// local(2025, 3, 3). That gap is what makes a row fail when a bound is built in the wrong time
// base.
QDateTime utc(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC);
}

} // namespace

// Runs under America/New_York: local midnights are not UTC ones, and 9 March 2025 has 23 hours.
class PeriodsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rollOver_data();
    void rollOver();
    void appointmentsRange_data();
    void appointmentsRange();
    void homeWindow_data();
    void homeWindow();
    void agendaDay_data();
    void agendaDay();
    void statisticsRange_data();
    void statisticsRange();
    void statisticsTakeTheSalonsDate();
    void clientsStart_data();
    void clientsStart();
    void textForms();
};

// Months outside 1 to 12 and days outside the month carry into the neighbouring month or year.
// Month 0 of 2025 is December 2024, -1 is November, -2 is October. Day 0 is the last day of the
// month before, so for January day -3 counts 31, 30, 29, 28 December.
void PeriodsTest::rollOver_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("month 0 is December before") << 2025 << 0 << 1 << QDate(2024, 12, 1);
    QTest::newRow("month -2 is October before") << 2025 << -2 << 1 << QDate(2024, 10, 1);
    QTest::newRow("month -12 is January before") << 2025 << -11 << 1 << QDate(2024, 1, 1);
    QTest::newRow("month 13 is January after") << 2024 << 13 << 1 << QDate(2025, 1, 1);
    QTest::newRow("day 0 of March in a leap year") << 2024 << 3 << 0 << QDate(2024, 2, 29);
    QTest::newRow("day 0 of March") << 2025 << 3 << 0 << QDate(2025, 2, 28);
    QTest::newRow("day -3 is the fourth-last of the month before") << 2025 << 1 << -3 << QDate(2024, 12, 28);
    QTest::newRow("day 32 of December") << 2024 << 12 << 32 << QDate(2025, 1, 1);
}

void PeriodsTest::rollOver()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QDate, expected);
    // Both functions must roll over to the same date and differ only in the time base of the
    // midnight they return.
    QCOMPARE(localMidnight(year, month, day), QDateTime(expected, QTime(0, 0), Qt::LocalTime));
    QCOMPARE(utcMidnight(year, month, day), QDateTime(expected, QTime(0, 0), Qt::UTC));
}

// lastWeek starts seven days before the salon's date; the longer periods start on the first of the
// month 3, 6 or 12 months back. The end leaves room for future appointments: 1 January five years
// after the year of that date, so 2025 gives 2030.
void PeriodsTest::appointmentsRange_data()
{
    QTest::addColumn<AppointmentsPeriod>("period");
    QTest::addColumn<QDate>("salonToday");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("lastWeek across February")
        << AppointmentsPeriod::lastWeek << QDate(2025, 3, 3) << local(2025, 2, 24) << local(2030, 1, 1);
    // Three days back from 3 March is 29 February, four more make 25 February; without the leap
    // day the start would be the 24th.
    QTest::newRow("lastWeek across a leap February")
        << AppointmentsPeriod::lastWeek << QDate(2024, 3, 3) << local(2024, 2, 25) << local(2029, 1, 1);
    QTest::newRow("lastWeek on 1 January")
        << AppointmentsPeriod::lastWeek << QDate(2025, 1, 1) << local(2024, 12, 25) << local(2030, 1, 1);
    QTest::newRow("last3Months into the year before")
        << AppointmentsPeriod::last3Months << QDate(2025, 2, 10) << local(2024, 11, 1) << local(2030, 1, 1);
    QTest::newRow("last3Months on 1 January")
        << AppointmentsPeriod::last3Months << QDate(2025, 1, 1) << local(2024, 10, 1) << local(2030, 1, 1);
    QTest::newRow("last6Months") << AppointmentsPeriod::last6Months << QDate(2025, 6, 30) << local(2024, 12, 1)
                                 << local(2030, 1, 1);
    // Going back twelve months from 29 February meets a year without that day; starting on the
    // first of the month avoids the question.
    QTest::newRow("lastYear on 29 February")
        << AppointmentsPeriod::lastYear << QDate(2024, 2, 29) << local(2023, 2, 1) << local(2029, 1, 1);
    QTest::newRow("lastYear on 31 December")
        << AppointmentsPeriod::lastYear << QDate(2024, 12, 31) << local(2023, 12, 1) << local(2029, 1, 1);
}

void PeriodsTest::appointmentsRange()
{
    QFETCH(AppointmentsPeriod, period);
    QFETCH(QDate, salonToday);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    // The parentheses keep the comma inside the braces from being read as a further argument of
    // the QCOMPARE macro.
    QCOMPARE(appointmentsPeriodRange(period, salonToday), (DateRange{start, end}));
}

// The window runs from seven days before the date to the midnight eight days after it, so the
// seventh day ahead is covered in full: 3 March gives 24 February to 11 March. In 2025 that span
// crosses the clock change, and adding 8 times 24 hours to midnight would land on 01:00.
void PeriodsTest::homeWindow_data()
{
    QTest::addColumn<QDate>("salonToday");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("3rd after a 28-day February") << QDate(2025, 3, 3) << local(2025, 2, 24) << local(2025, 3, 11);
    QTest::newRow("3rd after a leap February") << QDate(2024, 3, 3) << local(2024, 2, 25) << local(2024, 3, 11);
    QTest::newRow("3rd after a 30-day month") << QDate(2025, 5, 3) << local(2025, 4, 26) << local(2025, 5, 11);
    QTest::newRow("3rd after a 31-day month") << QDate(2025, 1, 3) << local(2024, 12, 27) << local(2025, 1, 11);
    QTest::newRow("end in the next year") << QDate(2024, 12, 28) << local(2024, 12, 21) << local(2025, 1, 5);
}

void PeriodsTest::homeWindow()
{
    QFETCH(QDate, salonToday);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QCOMPARE(homeWindowRange(salonToday), (DateRange{start, end}));
}

// The day is taken from the selected instant as the computer's zone shows it, then its year, month
// and day are used again as UTC fields.
void PeriodsTest::agendaDay_data()
{
    QTest::addColumn<QDateTime>("selected");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // The computer's date, bounded in the base of stored appointment times (UTC fields).
    QTest::newRow("ordinary day") << local(2025, 3, 3, 15) << utc(2025, 3, 3) << utc(2025, 3, 4);
    // 23:00 in New York is already 04:00 UTC on 1 March, so taking the date in UTC would select
    // the wrong day.
    QTest::newRow("late evening is still that day") << local(2025, 2, 28, 23) << utc(2025, 2, 28) << utc(2025, 3, 1);
    // 02:00 UTC on 4 March is 21:00 on 3 March in New York, hence the bounds of the 3rd.
    QTest::newRow("a UTC instant of the next UTC day")
        << QDateTime(QDate(2025, 3, 4), QTime(2, 0), Qt::UTC) << utc(2025, 3, 3) << utc(2025, 3, 4);
    // The clocks go forward that day: the stored wall clock still has 24 hours.
    QTest::newRow("23-hour day") << local(2025, 3, 9, 12) << utc(2025, 3, 9) << utc(2025, 3, 10);
}

void PeriodsTest::agendaDay()
{
    QFETCH(QDateTime, selected);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    const DateRange range = agendaDayRange(selected);
    QCOMPARE(range.start, start);
    QCOMPARE(range.end, end);
    // Between the local midnights of 9 and 10 March 2025 there are only 82800 seconds, so this
    // fails if the bounds are built in local time.
    QCOMPARE(range.start.secsTo(range.end), 86400);
}

// The end is the midnight after the salon's date, not the end of the week or month. Weeks begin on
// Monday: Sunday 9 March goes back to the 3rd, and Wednesday 1 January 2025 to 30 December.
void PeriodsTest::statisticsRange_data()
{
    QTest::addColumn<StatisticsPeriod>("period");
    QTest::addColumn<QDate>("salonToday");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::newRow("currentWeek on a Sunday")
        << StatisticsPeriod::currentWeek << QDate(2025, 3, 9) << utc(2025, 3, 3) << utc(2025, 3, 10);
    QTest::newRow("currentWeek on a Monday")
        << StatisticsPeriod::currentWeek << QDate(2025, 3, 3) << utc(2025, 3, 3) << utc(2025, 3, 4);
    QTest::newRow("currentWeek on 1 January")
        << StatisticsPeriod::currentWeek << QDate(2025, 1, 1) << utc(2024, 12, 30) << utc(2025, 1, 2);
    QTest::newRow("currentMonth on 29 February")
        << StatisticsPeriod::currentMonth << QDate(2024, 2, 29) << utc(2024, 2, 1) << utc(2024, 3, 1);
    QTest::newRow("currentMonth on 28 February of a leap year")
        << StatisticsPeriod::currentMonth << QDate(2024, 2, 28) << utc(2024, 2, 1) << utc(2024, 2, 29);
    QTest::newRow("last3Months into the year before")
        << StatisticsPeriod::last3Months << QDate(2025, 1, 15) << utc(2024, 10, 1) << utc(2025, 1, 16);
    QTest::newRow("last6Months") << StatisticsPeriod::last6Months << QDate(2024, 8, 31) << utc(2024, 2, 1)
                                 << utc(2024, 9, 1);
    QTest::newRow("lastYear on 31 December")
        << StatisticsPeriod::lastYear << QDate(2024, 12, 31) << utc(2023, 12, 1) << utc(2025, 1, 1);
}

void PeriodsTest::statisticsRange()
{
    QFETCH(StatisticsPeriod, period);
    QFETCH(QDate, salonToday);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    // The afternoon hour checks that the bounds depend on the date and not on the time of day.
    QCOMPARE(resolveStatisticsRange(period, QDateTime(salonToday, QTime(15, 30), Qt::LocalTime)),
             (DateRange{start, end}));
}

void PeriodsTest::statisticsTakeTheSalonsDate()
{
    // 17:00 UTC on 28 February is already 1 March, 07:00, on Kiritimati.
    const QDateTime salonNow =
        QDateTime(QDate(2025, 2, 28), QTime(17, 0), Qt::UTC).toTimeZone(QTimeZone("Pacific/Kiritimati"));
    // In New York that instant is noon on 28 February, so both the UTC date and the computer's
    // date would give 1 February to 1 March. Only the date carried by salonNow gives this one-day
    // range.
    QCOMPARE(resolveStatisticsRange(StatisticsPeriod::currentMonth, salonNow),
             (DateRange{utc(2025, 3, 1), utc(2025, 3, 2)}));
}

// Clients have a lower bound and no end. It is the first of the month 6 or 12 months back, so 31
// January 2025 gives 1 July 2024.
void PeriodsTest::clientsStart_data()
{
    QTest::addColumn<ClientsPeriod>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<std::optional<QDateTime>>("start");
    QTest::newRow("last6Months") << ClientsPeriod::last6Months << QDate(2025, 6, 30)
                                 << std::optional<QDateTime>(local(2024, 12, 1));
    QTest::newRow("last6Months into the year before")
        << ClientsPeriod::last6Months << QDate(2025, 1, 31) << std::optional<QDateTime>(local(2024, 7, 1));
    QTest::newRow("lastYear") << ClientsPeriod::lastYear << QDate(2025, 2, 10)
                              << std::optional<QDateTime>(local(2024, 2, 1));
    // The empty optional stands for no lower bound; an optional holding an invalid QDateTime would
    // not compare equal to it.
    QTest::newRow("all") << ClientsPeriod::all << QDate(2025, 2, 10) << std::optional<QDateTime>();
}

void PeriodsTest::clientsStart()
{
    QFETCH(ClientsPeriod, period);
    QFETCH(QDate, today);
    QFETCH(std::optional<QDateTime>, start);
    QCOMPARE(clientsPeriodStart(period, today), start);
}

// The type name in front keeps apart values that several enumerations share, such as last3Months.
void PeriodsTest::textForms()
{
    QCOMPARE(textForm(AppointmentsPeriod::last3Months), QStringLiteral("AppointmentsPeriod.last3Months"));
    QCOMPARE(textForm(StatisticsPeriod::currentWeek), QStringLiteral("StatisticsPeriod.currentWeek"));
    QCOMPARE(textForm(ClientsPeriod::all), QStringLiteral("ClientsPeriod.all"));
}

QTEST_GUILESS_MAIN(PeriodsTest)
#include "periods_test.moc"
