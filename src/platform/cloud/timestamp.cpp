/*
 * Converts points in time between the clock, epoch counts, QDateTime and RFC 3339 text, with whole
 * seconds plus a non-negative nanosecond part as the common form. Epoch counts pass through one
 * helper that rounds the seconds down, so times before 1970 keep that form. Text goes by way of
 * day counts: parsing turns a date into days since 1970, and formatting turns the days back into a
 * date.
 */
#include "platform/cloud/timestamp.h"

#include <QRegularExpression>
#include <chrono>

namespace cloud {
namespace {

constexpr qint64 NanosPerSecond = 1'000'000'000;
constexpr qint64 SecondsPerDay = 86'400;

// Built-in division truncates toward zero, so an inexact quotient of operands with different signs
// is lowered by one: -1 by 1000 gives -1, not 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// unitsPerSecond must divide NanosPerSecond evenly. For -1 millisecond, seconds is -1 and rest is
// 999, giving 999'000'000 nanos.
Timestamp fromUnits(qint64 units, qint64 unitsPerSecond)
{
    const qint64 seconds = floorDiv(units, unitsPerSecond);
    const qint64 rest = units - seconds * unitsPerSecond;
    return Timestamp{seconds, qint32(rest * (NanosPerSecond / unitsPerSecond))};
}

// Civil-calendar conversions of the proleptic Gregorian calendar (H. Hinnant's algorithms),
// so that dates far from Qt's comfortable range still round-trip.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years run from March here, so January and February count with the year before and a leap day
    // comes last.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days, and 719468 moves day zero from 0000-03-01 to
    // 1970-01-01. For 1970-01-01 itself, era is 4 and doe 135080, so the sum is 0.
    return era * 146097 + qint64(doe) - 719468;
}

void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const unsigned doe = unsigned(z - era * 146097);
    // Leap days are taken out before dividing, so the last day of an era, 146096, gives 145999 /
    // 365 = 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = qint64(yoe) + era * 400 + (m <= 2);
}

unsigned daysInMonth(qint64 year, unsigned month)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

Timestamp Timestamp::now()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return fromUnits(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count(), NanosPerSecond);
}

Timestamp Timestamp::fromMicros(qint64 micros)
{
    return fromUnits(micros, 1'000'000);
}

Timestamp Timestamp::fromMillis(qint64 millis)
{
    return fromUnits(millis, 1'000);
}

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    return fromMillis(dateTime.toMSecsSinceEpoch());
}

std::optional<Timestamp> Timestamp::fromRfc3339(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,9}))?"
                       "(?:([Zz])|([+-])(\\d{2}):(\\d{2}))$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 year = match.captured(1).toLongLong();
    const unsigned month = match.captured(2).toUInt();
    const unsigned day = match.captured(3).toUInt();
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    // The month range is tested first because daysInMonth uses the month as an array index.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    qint64 offsetSeconds = 0;
    // Without a Z the pattern guarantees a signed numeric offset in groups 9 to 11.
    if (match.captured(8).isEmpty()) {
        const int offsetHours = match.captured(10).toInt();
        const int offsetMinutes = match.captured(11).toInt();
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 60 + offsetMinutes) * 60;
        if (match.captured(9) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    }
    QString fraction = match.captured(7);
    // Padding on the right turns the digits into nanoseconds: "5" becomes 500000000, and a missing
    // fraction becomes 0.
    fraction = fraction.leftJustified(9, QLatin1Char('0'));
    Timestamp result;
    // The offset is subtracted to reach UTC: 09:30 at +02:00 is stored as 07:30.
    result.seconds =
        daysFromCivil(year, month, day) * SecondsPerDay + hour * 3600 + minute * 60 + second - offsetSeconds;
    result.nanos = fraction.toInt();
    return result;
}

qint64 Timestamp::toMicros() const
{
    // As nanos is never negative, dropping its remainder rounds toward the past, also before 1970.
    return seconds * 1'000'000 + nanos / 1'000;
}

qint64 Timestamp::toMillis() const
{
    return seconds * 1'000 + nanos / 1'000'000;
}

QDateTime Timestamp::toDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(toMillis(), Qt::UTC);
}

QString Timestamp::toRfc3339() const
{
    // Rounding down keeps secondOfDay within 0 to 86399: second -1 is day -1, second 86399, or
    // 1969-12-31T23:59:59.
    const qint64 days = floorDiv(seconds, SecondsPerDay);
    const qint64 secondOfDay = seconds - days * SecondsPerDay;
    qint64 year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    QString text = QStringLiteral("%1-%2-%3T%4:%5:%6")
                       .arg(year, 4, 10, QLatin1Char('0'))
                       .arg(month, 2, 10, QLatin1Char('0'))
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
                       .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
    if (nanos != 0) {
        QString digits = QStringLiteral("%1").arg(nanos, 9, 10, QLatin1Char('0'));
        // Only zeros are cut off: 120'000'000 nanos is written as "120".
        if (nanos % 1'000'000 == 0)
            digits.truncate(3);
        else if (nanos % 1'000 == 0)
            digits.truncate(6);
        text += QLatin1Char('.') + digits;
    }
    return text + QLatin1Char('Z');
}

} // namespace cloud
