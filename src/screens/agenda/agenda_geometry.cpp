#include "screens/agenda/agenda_geometry.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<QRgb, 8> kPalette{0xFF7DD3FC, 0xFFFDA4AF, 0xFFFCD34D, 0xFFA5F3FC,
                                       0xFFFCA5A5, 0xFFA78BFA, 0xFF86EFAC, 0xFFFBCFE8};

int minutesFromOrigin(int hour, int minute)
{
    return hour * 60 + minute - AgendaGeometry::kFirstHour * 60;
}

} // namespace

double AgendaGeometry::columnWidth(int availableWidth, int columnCount)
{
    return std::max(double(kMinColumnWidth), double(availableWidth) / std::max(columnCount, 1));
}

int AgendaGeometry::columnLeft(int index, double width)
{
    return int(std::lround(index * width));
}

std::optional<int> AgendaGeometry::blockTop(const cloud::Timestamp &start)
{
    const QTime time = start.toDateTime().time();
    const int top = minutesFromOrigin(time.hour(), time.minute()) * kPixelsPerHour / 60 + kGridTop;
    if (top < 0 || top >= kBlockLimit)
        return std::nullopt;
    return top;
}

int AgendaGeometry::blockHeight(qint64 durationMinutes)
{
    return int(std::max<qint64>(durationMinutes * kPixelsPerHour / 60, kMinBlockHeight));
}

QString AgendaGeometry::timeRangeText(const cloud::Timestamp &start, qint64 durationMinutes)
{
    const QDateTime begin = start.toDateTime();
    const QDateTime end = begin.addSecs(durationMinutes * 60);
    return begin.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ") + end.toString(QStringLiteral("HH:mm"));
}

std::optional<int> AgendaGeometry::nowLineTop(const QTime &localTime)
{
    const int top = minutesFromOrigin(localTime.hour(), localTime.minute()) * kPixelsPerHour / 60 + kNowOffset;
    if (top < kNowOffset || top > kNowMaxTop)
        return std::nullopt;
    return top;
}

QList<QList<AppointmentModel>> AgendaGeometry::distribute(const QList<AppointmentModel> &day,
                                                          const QList<TeamMemberModel> &activeMembers)
{
    if (activeMembers.isEmpty())
        return {day};
    QHash<QString, int> columnOf;
    for (int i = 0; i < activeMembers.size(); ++i)
        columnOf.insert(activeMembers[i].id, i);
    QList<QList<AppointmentModel>> columns(activeMembers.size());
    QList<AppointmentModel> elsewhere;
    for (const AppointmentModel &appointment : day) {
        const auto found =
            appointment.assignedMemberId ? columnOf.constFind(*appointment.assignedMemberId) : columnOf.constEnd();
        if (found != columnOf.constEnd())
            columns[*found].append(appointment);
        else
            elsewhere.append(appointment);
    }
    columns[0].append(elsewhere);
    return columns;
}

QColor AgendaGeometry::columnColor(int index)
{
    return QColor::fromRgba(kPalette[std::size_t(index) % kPalette.size()]);
}

QString AgendaGeometry::firstName(const QString &name)
{
    const qsizetype space = name.indexOf(QLatin1Char(' '));
    return space < 0 ? name : name.left(space);
}
