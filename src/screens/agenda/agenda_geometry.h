#pragma once

#include "models/appointment_model.h"
#include "models/team_member_model.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

// Where things go on the agenda's time grid: 08:00 to 20:00, two pixels a minute, one column
// per active member. Appointment times are read through their UTC fields, the salon's wall
// clock as stored.
class AgendaGeometry
{
public:
    static constexpr int kFirstHour = 8;
    static constexpr int kHourRows = 13; // 08:00 .. 20:00
    static constexpr int kPixelsPerHour = 120;
    static constexpr int kGridTop = 20; // y of 08:00 in a column
    static constexpr int kHalfHourOffset = 60;
    static constexpr int kLabelAbove = 7;
    static constexpr int kBlockLimit = kHourRows * kPixelsPerHour; // a block starting there is not drawn
    static constexpr int kMinBlockHeight = 28;
    static constexpr int kBlockInset = 2;
    static constexpr int kNowOffset = 8; // also the size of the line's dot
    static constexpr int kNowMaxTop = 1568;
    static constexpr int kGridHeight = 1576;
    static constexpr int kGutterWidth = 56;
    static constexpr int kHeaderHeight = 72;
    static constexpr int kMinColumnWidth = 280;

    // The columns share the width the grid has on screen, down to the minimum.
    static double columnWidth(int availableWidth, int columnCount);
    // Left edge of column `index` in a left-to-right grid; whole pixels, so that columns tile.
    static int columnLeft(int index, double columnWidth);

    static int hourLineY(int row) { return kPixelsPerHour * row + kGridTop; }
    // Nothing for a start before 07:50 or from 20:50 on.
    static std::optional<int> blockTop(const cloud::Timestamp &start);
    // A duration below zero counts as none, one beyond a day as a day.
    static int blockHeight(qint64 durationMinutes);
    // "10:00 - 10:45", the duration bounded as for the height.
    static QString timeRangeText(const cloud::Timestamp &start, qint64 durationMinutes);
    // Nothing before 08:00 or after 21:00.
    static std::optional<int> nowLineTop(const QTime &localTime);

    // Column i holds the places in `day` of member i's appointments; the first column also
    // those of no active member. Without active members one column holds them all. Day order
    // is kept.
    static QList<QList<qsizetype>> distribute(const QList<AppointmentModel> &day,
                                              const QList<TeamMemberModel> &activeMembers);

    static QColor columnColor(int index);
    // The name up to its first space.
    static QString firstName(const QString &name);
};
