#include "services/period_slices.h"

#include <algorithm>

namespace {

constexpr qint64 kMinuteMs = 60 * 1000;
constexpr qint64 kDayMs = 24 * 60 * kMinuteMs;
// A span grows at most this much from one to the next: a quiet month before a busy one
// must not make a span of the whole year.
constexpr qint64 kMaxGrowth = 4;

} // namespace

QCoro::Task<bool> PeriodSlices::read(DatabaseService database, Query query, OnSlice onSlice, Stop stop)
{
    const qint64 start = query.start.toMSecsSinceEpoch();
    qint64 end = query.end.toMSecsSinceEpoch();
    qint64 span = kDayMs;
    // After an empty span the next one is sized blind: it is counted, in the store's index, before
    // it is read, so that a quiet stretch before a busy one never makes one huge read.
    bool blind = false;
    while (end > start) {
        if (stop && *stop)
            co_return false;
        qint64 sliceStart = std::max(start, end - span);
        while (blind && end - sliceStart > kMinuteMs) {
            auto counting =
                database.countSalonAppointments(query.salonId, QDateTime::fromMSecsSinceEpoch(sliceStart, Qt::UTC),
                                                QDateTime::fromMSecsSinceEpoch(end, Qt::UTC));
            const qint64 count = co_await std::move(counting);
            if (count <= 2 * kTargetSlice)
                break;
            span = std::max(kMinuteMs, (end - sliceStart) * kTargetSlice / count / kMinuteMs * kMinuteMs);
            sliceStart = std::max(start, end - span);
        }
        auto reading =
            database.getSalonAppointmentsForRange(query.salonId, QDateTime::fromMSecsSinceEpoch(sliceStart, Qt::UTC),
                                                  QDateTime::fromMSecsSinceEpoch(end, Qt::UTC));
        QList<AppointmentModel> slice = co_await std::move(reading);
        if (stop && *stop)
            co_return false;
        const qsizetype found = slice.size();
        onSlice(slice);
        end = sliceStart;
        blind = found == 0;
        const qint64 next = found == 0 ? span * kMaxGrowth : span * kTargetSlice / found;
        span = std::clamp(next, kMinuteMs, span * kMaxGrowth) / kMinuteMs * kMinuteMs;
    }
    co_return true;
}
