/*
 * Turns stored times, durations and the list of members into pixels, texts and column places, as
 * functions without state. Vertical positions come from the minutes after 08:00 at two pixels
 * each, plus an offset that differs between blocks and the current-time line. Horizontal ones come
 * from a fractional column width that is rounded only at the edges. distribute yields places in
 * the day's list, not appointments, so its result holds only for that same list.
 */
#include "screens/agenda/agenda_geometry.h"

#include "utils/input_limits.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QRgb, 8> kPalette{0xFF7DD3FC, 0xFFFDA4AF, 0xFFFCD34D, 0xFFA5F3FC,
                                       0xFFFCA5A5, 0xFFA78BFA, 0xFF86EFAC, 0xFFFBCFE8};

constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// The minute of the day of a wall-clock time stored in UTC fields, also before 1970.
int minuteOfDay(qint64 secondsSinceEpoch)
{
    // The remainder keeps the sign: -60 seconds stays -60, becomes 86340 and gives minute 1439,
    // that is 23:59.
    const qint64 intoDay = secondsSinceEpoch % kSecondsPerDay;
    return int((intoDay < 0 ? intoDay + kSecondsPerDay : intoDay) / 60);
}

// Other clients write durations too: one no form accepts (below zero, beyond a day) is drawn as the
// nearest one that it accepts.
qint64 drawnDuration(qint64 durationMinutes)
{
    return std::clamp<qint64>(durationMinutes, 0, input_limits::kMaxDurationMinutes);
}

int minutesFromOrigin(int hour, int minute)
{
    return hour * 60 + minute - AgendaGeometry::kFirstHour * 60;
}

} // namespace

double AgendaGeometry::columnWidth(int availableWidth, int columnCount)
{
    // 1000 pixels for three columns give 333.33 each; for four, 250 is raised to 280 and the grid
    // becomes wider than the space it has.
    return std::max(double(kMinColumnWidth), double(availableWidth) / std::max(columnCount, 1));
}

int AgendaGeometry::columnLeft(int index, double width)
{
    // Rounding the product, not the width, keeps errors from adding up: 333.33 puts the edges at
    // 0, 333, 667 and 1000.
    return int(std::lround(index * width));
}

std::optional<int> AgendaGeometry::blockTop(const cloud::Timestamp &start)
{
    const int minute = minuteOfDay(start.seconds);
    // 07:50 lies 10 minutes before the origin: -20 + 20 = 0, still drawn. 20:50 gives 1540 + 20 =
    // 1560, the limit, and is not.
    const int top = minutesFromOrigin(minute / 60, minute % 60) * kPixelsPerHour / 60 + kGridTop;
    if (top < 0 || top >= kBlockLimit)
        return std::nullopt;
    return top;
}

int AgendaGeometry::blockHeight(qint64 durationMinutes)
{
    // 45 minutes give 90 pixels; 10 minutes would give 20 and are raised to 28.
    return int(std::max<qint64>(drawnDuration(durationMinutes) * kPixelsPerHour / 60, kMinBlockHeight));
}

// Written out by hand: a day of many blocks would pay for two date formats per block.
QString AgendaGeometry::timeRangeText(const cloud::Timestamp &start, qint64 durationMinutes)
{
    const int begin = minuteOfDay(start.seconds);
    // Wraps past midnight: 23:30 and 45 minutes make 1455, which leaves 15, written as 00:15.
    const int end = int((begin + drawnDuration(durationMinutes)) % (24 * 60));
    QString text(13, QLatin1Char(' '));
    auto put = [&text](qsizetype at, int minute) {
        text[at] = QLatin1Char(char('0' + minute / 600));
        text[at + 1] = QLatin1Char(char('0' + minute / 60 % 10));
        text[at + 2] = QLatin1Char(':');
        text[at + 3] = QLatin1Char(char('0' + minute % 60 / 10));
        text[at + 4] = QLatin1Char(char('0' + minute % 10));
    };
    put(0, begin);
    text[6] = QLatin1Char('-');
    put(8, end);
    return text;
}

std::optional<int> AgendaGeometry::nowLineTop(const QTime &localTime)
{
    // 21:00 gives 1560 + 8 = 1568, the last place shown; 21:01 gives 1570 and no line.
    const int top = minutesFromOrigin(localTime.hour(), localTime.minute()) * kPixelsPerHour / 60 + kNowOffset;
    if (top < kNowOffset || top > kNowMaxTop)
        return std::nullopt;
    return top;
}

QList<QList<qsizetype>> AgendaGeometry::distribute(const QList<AppointmentModel> &day,
                                                   const QList<TeamMemberModel> &activeMembers)
{
    QList<QList<qsizetype>> columns(std::max<qsizetype>(activeMembers.size(), 1));
    if (activeMembers.isEmpty()) {
        for (qsizetype i = 0; i < day.size(); ++i)
            columns[0].append(i);
        return columns;
    }
    QHash<QString, int> columnOf;
    for (int i = 0; i < activeMembers.size(); ++i)
        columnOf.insert(activeMembers[i].id, i);
    QList<qsizetype> elsewhere;
    for (qsizetype i = 0; i < day.size(); ++i) {
        const std::optional<QString> &member = day[i].assignedMemberId;
        const auto found = member ? columnOf.constFind(*member) : columnOf.constEnd();
        if (found != columnOf.constEnd())
            columns[*found].append(i);
        else
            elsewhere.append(i);
    }
    // These come after the first member's own appointments, whatever their time, and so lie over
    // them where blocks overlap.
    columns[0].append(elsewhere);
    return columns;
}

QColor AgendaGeometry::columnColor(int index)
{
    // The colours repeat after eight: index 8 has that of index 0.
    return QColor::fromRgba(kPalette[std::size_t(index) % kPalette.size()]);
}

QString AgendaGeometry::firstName(const QString &name)
{
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    return space < 0 ? name : name.left(space);
}
