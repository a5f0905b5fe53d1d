/*
 * Checks how a salon's time zone name and the current instant become the salon's local time, and
 * the same wall clock relabelled as UTC. Each test fixes the clock to the instant of its row,
 * calls the helper and compares the date and time. Both tests share one table, which covers
 * missing, valid and unknown names and changes of clock. The expected values for unknown names
 * hold only when the computer's zone is New York, which is checked before any test runs.
 */
#include "platform/clock.h"
#include "utils/timezone_helper.h"

#include <QTest>
#include <QTimeZone>

// Runs with the computer in America/New_York (see CMakeLists.txt).
class TimezoneHelperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this after every row, so the instant fixed for one row is not left in place
    // for the next.
    void cleanup();
    void salonNow_data();
    void salonNow();
    void salonWallClockNow_data();
    void salonWallClockNow();

private:
    void fixNow(const QDateTime &instant);
};

namespace {

// Builds the instants in UTC, so that the rows do not depend on the computer's zone.
QDateTime utc(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
}

// Marks rows that expect the computer's own time. It is not a zone id; salonNow turns it into a
// check for local time.
const QString local = QStringLiteral("(computer)");

} // namespace

void TimezoneHelperTest::fixNow(const QDateTime &instant)
{
    // The instant is captured by value because the function is called after this method has
    // returned.
    Clock::setOverride([instant] { return instant; });
}

// A failure here stops the whole run, so a wrong zone shows up once instead of as many puzzling
// rows.
void TimezoneHelperTest::initTestCase()
{
    // The fallback rows expect New York's calendar.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("America/New_York"));
}

void TimezoneHelperTest::cleanup()
{
    Clock::setOverride({});
}

// Each row gives a zone name, an instant and the expected date, time and zone. Missing, empty and
// blank names mean Casablanca, which is at UTC+1 in May: 12:00 becomes 13:00, with the
// milliseconds kept.
void TimezoneHelperTest::salonNow_data()
{
    QTest::addColumn<std::optional<QString>>("timeZoneName");
    QTest::addColumn<QDateTime>("instant");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("zone");

    const QString casablanca = QStringLiteral("Africa/Casablanca");
    const QDateTime may = utc(2024, 5, 1, 12, 0, 0, 123);
    QTest::newRow("no name") << std::optional<QString>() << may << QDate(2024, 5, 1) << QTime(13, 0, 0, 123)
                             << casablanca;
    QTest::newRow("empty name") << std::optional<QString>(QString()) << may << QDate(2024, 5, 1) << QTime(13, 0, 0, 123)
                                << casablanca;
    QTest::newRow("blank name") << std::optional<QString>(QStringLiteral("   ")) << may << QDate(2024, 5, 1)
                                << QTime(13, 0, 0, 123) << casablanca;
    // Morocco leaves UTC+1 for UTC+0 during Ramadan.
    QTest::newRow("Casablanca in Ramadan") << std::optional<QString>(casablanca) << utc(2024, 3, 20, 12, 0)
                                           << QDate(2024, 3, 20) << QTime(12, 0) << casablanca;

    // In New York it is still 21:30 on June 10, so using the computer's date would fail here.
    QTest::newRow("salon a day ahead") << std::optional<QString>(QStringLiteral("Asia/Tokyo"))
                                       << utc(2024, 6, 11, 1, 30) << QDate(2024, 6, 11) << QTime(10, 30)
                                       << QStringLiteral("Asia/Tokyo");
    QTest::newRow("salon a day behind") << std::optional<QString>(QStringLiteral("Pacific/Honolulu"))
                                        << utc(2024, 6, 11, 9, 30) << QDate(2024, 6, 10) << QTime(23, 30)
                                        << QStringLiteral("Pacific/Honolulu");
    QTest::newRow("before spring change")
        << std::optional<QString>(QStringLiteral("Europe/Paris")) << utc(2024, 3, 31, 0, 59) << QDate(2024, 3, 31)
        << QTime(1, 59) << QStringLiteral("Europe/Paris");
    // One minute after the row before, the clock jumps from 01:59 to 03:00, as the offset goes
    // from one hour to two.
    QTest::newRow("after spring change") << std::optional<QString>(QStringLiteral("Europe/Paris"))
                                         << utc(2024, 3, 31, 1, 0) << QDate(2024, 3, 31) << QTime(3, 0)
                                         << QStringLiteral("Europe/Paris");
    QTest::newRow("autumn hour, first") << std::optional<QString>(QStringLiteral("Europe/Paris"))
                                        << utc(2024, 10, 27, 0, 30) << QDate(2024, 10, 27) << QTime(2, 30)
                                        << QStringLiteral("Europe/Paris");
    // Shows 02:30 like the row before, an hour later. The date and time are the same, so only the
    // comparison of instants in salonNow tells the two apart.
    QTest::newRow("autumn hour, again") << std::optional<QString>(QStringLiteral("Europe/Paris"))
                                        << utc(2024, 10, 27, 1, 30) << QDate(2024, 10, 27) << QTime(2, 30)
                                        << QStringLiteral("Europe/Paris");
    // An old alias is accepted and keeps its own id in the result.
    QTest::newRow("zone of an old name") << std::optional<QString>(QStringLiteral("US/Pacific"))
                                         << utc(2024, 1, 15, 20, 0) << QDate(2024, 1, 15) << QTime(12, 0)
                                         << QStringLiteral("US/Pacific");

    // Unknown names give the computer's own time (New York: 21:30 of the day before).
    const QDateTime lateUtc = utc(2024, 6, 11, 1, 30);
    // Names are matched exactly: a space at either end or a different case makes them unknown,
    // although a wholly blank name means Casablanca.
    for (const char *name :
         {"Nowhere/City", " Africa/Casablanca", "Africa/Casablanca ", "africa/casablanca", "../../etc/localtime"}) {
        QTest::newRow(name) << std::optional<QString>(QString::fromLatin1(name)) << lateUtc << QDate(2024, 6, 10)
                            << QTime(21, 30) << local;
    }
}

void TimezoneHelperTest::salonNow()
{
    QFETCH(std::optional<QString>, timeZoneName);
    QFETCH(QDateTime, instant);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, zone);
    fixNow(instant);

    const QDateTime now = TimezoneHelper::salonNow(timeZoneName);

    // The conversion must change how the instant is shown, not the instant itself.
    QCOMPARE(now.toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    QCOMPARE(now.date(), date);
    QCOMPARE(now.time(), time);
    if (zone == local) {
        QCOMPARE(now.timeSpec(), Qt::LocalTime);
    } else {
        QCOMPARE(now.timeSpec(), Qt::TimeZone);
        QCOMPARE(QString::fromUtf8(now.timeZone().id()), zone);
    }
}

void TimezoneHelperTest::salonWallClockNow_data()
{
    // The same rows serve both functions, so their dates and times cannot drift apart.
    salonNow_data();
}

void TimezoneHelperTest::salonWallClockNow()
{
    QFETCH(std::optional<QString>, timeZoneName);
    QFETCH(QDateTime, instant);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    fixNow(instant);

    const QDateTime wallClock = TimezoneHelper::salonWallClockNow(timeZoneName);

    QCOMPARE(wallClock.timeSpec(), Qt::UTC);
    // The result is the salon's wall clock labelled UTC, not the real instant: in Tokyo at 01:30
    // UTC it is 10:30 UTC. Appointment times in this form can be compared with it directly.
    QCOMPARE(wallClock, QDateTime(date, time, Qt::UTC));
}

QTEST_GUILESS_MAIN(TimezoneHelperTest)
#include "timezone_helper_test.moc"
