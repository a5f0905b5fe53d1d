#pragma once

#include "models/appointment_model.h"
#include "services/database_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>

// A salon's appointments of [start, end), read once, newest first, a span of time at a time:
// each span is one query sized to hold about a hundred appointments, and the event loop runs
// between them, so that a year of a large salon never holds the interface thread for long.
class PeriodSlices
{
public:
    struct Query
    {
        QString salonId;
        QDateTime start;
        QDateTime end;
    };

    // Called with each span's appointments, newest first, each span older than the one before.
    using OnSlice = std::function<void(QList<AppointmentModel> &)>;

    // Set by the reader's owner when it no longer wants the rest: the read ends after the span
    // under way.
    using Stop = std::shared_ptr<bool>;

    // What a span holds about, as the read goes: enough to amortise a query, few enough to
    // read and merge well within a frame.
    static constexpr qsizetype kTargetSlice = 100;

    // Returns false when stopped before the end.
    static QCoro::Task<bool> read(DatabaseService database, Query query, OnSlice onSlice, Stop stop);
};
