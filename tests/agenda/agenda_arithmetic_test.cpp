// Placing and timing blocks with durations and times that other clients may store: any 64-bit
// value, with no overflow and a sane drawing.
#include "screens/agenda/agenda_geometry.h"
#include "services/member_availability.h"
#include "services/service_entry.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

namespace {

// The ends of the 64-bit range, where multiplying by 60 or adding to a time would overflow.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// 2026-03-10 at the given wall-clock time, in UTC fields as appointments are stored.
cloud::Timestamp at(int hour, int minute)
{
    return cloud::Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 10), QTime(hour, minute), QTimeZone::utc()));
}

// Sets only the member, start and length; the other fields keep their defaults.
AppointmentModel appointment(const QString &memberId, const cloud::Timestamp &start, qint64 minutes)
{
    AppointmentModel a;
    a.assignedMemberId = memberId;
    a.dateTime = start;
    a.durationMinutes = minutes;
    return a;
}

} // namespace

class AgendaArithmeticTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Heights stay between kMinBlockHeight and 24 hours' worth of pixels. Zero and negative
    // lengths get the minimum, so such a block can still be seen.
    void blockHeight_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<int>("height");
        QTest::newRow("half an hour") << qint64(30) << 60;
        QTest::newRow("short") << qint64(5) << AgendaGeometry::kMinBlockHeight;
        QTest::newRow("none") << qint64(0) << AgendaGeometry::kMinBlockHeight;
        QTest::newRow("a day") << qint64(24 * 60) << 24 * AgendaGeometry::kPixelsPerHour;
        // 1441 minutes draw no taller than 1440.
        QTest::newRow("beyond a day") << qint64(24 * 60 + 1) << 24 * AgendaGeometry::kPixelsPerHour;
        QTest::newRow("largest") << kMax << 24 * AgendaGeometry::kPixelsPerHour;
        QTest::newRow("negative") << qint64(-30) << AgendaGeometry::kMinBlockHeight;
        QTest::newRow("smallest") << kMin << AgendaGeometry::kMinBlockHeight;
    }

    void blockHeight()
    {
        QFETCH(qint64, minutes);
        QTEST(AgendaGeometry::blockHeight(minutes), "height");
    }

    // The text carries no date, so an end past midnight simply wraps: 20:00 plus 300 minutes reads
    // 01:00. Lengths are held between zero and one day before the end is worked out.
    void timeRangeText_data()
    {
        QTest::addColumn<cloud::Timestamp>("start");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("three quarters") << at(10, 0) << qint64(45) << QStringLiteral("10:00 - 10:45");
        QTest::newRow("past midnight") << at(20, 0) << qint64(300) << QStringLiteral("20:00 - 01:00");
        QTest::newRow("a day") << at(12, 0) << qint64(24 * 60) << QStringLiteral("12:00 - 12:00");
        // The cap gives 12:00 here, not a wrap: kMax minutes leave 1087 over whole days, which
        // would read 06:07.
        QTest::newRow("largest") << at(12, 0) << kMax << QStringLiteral("12:00 - 12:00");
        QTest::newRow("largest less one") << at(12, 0) << kMax - 1 << QStringLiteral("12:00 - 12:00");
        // A negative length shows the start twice, never an end before it.
        QTest::newRow("negative") << at(12, 0) << qint64(-30) << QStringLiteral("12:00 - 12:00");
        QTest::newRow("smallest") << at(12, 0) << kMin << QStringLiteral("12:00 - 12:00");
        // kMax seconds fall at 15:30:07 UTC within their day. The end lies 1800 seconds further,
        // beyond qint64, yet must still read 16:00, so the sum cannot be made on the full seconds
        // count.
        QTest::newRow("latest start") << cloud::Timestamp{kMax, 0} << qint64(30) << QStringLiteral("15:30 - 16:00");
        // kMin seconds fall at 08:29:52 within their day, and the length is capped at one day,
        // hence the same time twice.
        QTest::newRow("earliest start") << cloud::Timestamp{kMin, 0} << kMax << QStringLiteral("08:29 - 08:29");
    }

    void timeRangeText()
    {
        QFETCH(cloud::Timestamp, start);
        QFETCH(qint64, minutes);
        QTEST(AgendaGeometry::timeRangeText(start, minutes), "text");
    }

    // Unlike the drawn text, this sum has no one-day cap and accepts negative minutes. It stops at
    // the ends of the seconds range instead of wrapping round.
    void plusMinutes_data()
    {
        QTest::addColumn<cloud::Timestamp>("start");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<cloud::Timestamp>("end");
        QTest::newRow("an hour") << at(10, 0) << qint64(60) << at(11, 0);
        QTest::newRow("back an hour") << at(10, 0) << qint64(-60) << at(9, 0);
        QTest::newRow("largest") << at(10, 0) << kMax << cloud::Timestamp{kMax, 0};
        QTest::newRow("smallest") << at(10, 0) << kMin << cloud::Timestamp{kMin, 0};
        // kMax - 30 plus 60 seconds would pass the end by 30, so the seconds stop at kMax while
        // the second field, 5, is kept.
        QTest::newRow("past the latest second")
            << cloud::Timestamp{kMax - 30, 5} << qint64(1) << cloud::Timestamp{kMax, 5};
        QTest::newRow("before the earliest second")
            << cloud::Timestamp{kMin + 30, 0} << qint64(-1) << cloud::Timestamp{kMin, 0};
    }

    void plusMinutes()
    {
        QFETCH(cloud::Timestamp, start);
        QFETCH(qint64, minutes);
        QTEST(MemberAvailability::plusMinutes(start, minutes), "end");
    }

    // An endless appointment keeps its member busy from its start on; one that ends before it
    // starts keeps them busy at no time.
    void bookedWithExtremeDurations_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<bool>("busyBefore");
        QTest::addColumn<bool>("busyAfter");
        QTest::newRow("an hour") << qint64(60) << false << false;
        QTest::newRow("largest") << kMax << false << true;
        QTest::newRow("smallest") << kMin << false << false;
    }

    void bookedWithExtremeDurations()
    {
        QFETCH(qint64, minutes);
        const QList<AppointmentModel> day{appointment(QStringLiteral("m1"), at(10, 0), minutes)};
        // This window ends at 10:00 exactly, when the appointment starts; touching ends do not
        // count as an overlap.
        QTEST(MemberAvailability::isBooked(QStringLiteral("m1"), at(9, 0), at(10, 0), day), "busyBefore");
        // Five hours after the start, only the endless row is busy. If its end wrapped to a
        // negative time instead of stopping at the latest one, the member would look free.
        QTEST(MemberAvailability::isBooked(QStringLiteral("m1"), at(15, 0), at(16, 0), day), "busyAfter");
    }

    // Stored numbers are held within one day either way, and negative ones keep their sign. What
    // is not a usable number falls back to 30 minutes.
    void storedServiceDuration_data()
    {
        QTest::addColumn<cloud::Value>("stored");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("whole") << cloud::Value(qint64(45)) << qint64(45);
        // 44.5 is rounded to 45, not cut to 44.
        QTest::newRow("real") << cloud::Value(44.5) << qint64(45);
        QTest::newRow("negative") << cloud::Value(qint64(-15)) << qint64(-15);
        QTest::newRow("largest") << cloud::Value(kMax) << qint64(24 * 60);
        QTest::newRow("smallest") << cloud::Value(kMin) << qint64(-24 * 60);
        // Beyond the qint64 range, converting a double is undefined behaviour in C++, so the limit
        // has to apply before the conversion.
        QTest::newRow("huge real") << cloud::Value(1e20) << qint64(24 * 60);
        QTest::newRow("huge negative real") << cloud::Value(-1e300) << qint64(-24 * 60);
        QTest::newRow("not a number") << cloud::Value(std::numeric_limits<double>::quiet_NaN()) << qint64(30);
        // Text is not parsed, even when it spells a number: the result is the fallback 30, not 45.
        QTest::newRow("text") << cloud::Value(QStringLiteral("45")) << qint64(30);
    }

    void storedServiceDuration()
    {
        QFETCH(cloud::Value, stored);
        QTEST(ServiceEntry::duration(cloud::ValueMap{{QStringLiteral("duration"), stored}}), "minutes");
    }
};

// Runs without an application object, since these slots only compare computed values and need no
// event loop.
QTEST_APPLESS_MAIN(AgendaArithmeticTest)
#include "agenda_arithmetic_test.moc"
