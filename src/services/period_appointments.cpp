#include "services/period_appointments.h"

#include "platform/cloud/timestamp.h"
#include "services/newest_first.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <exception>

namespace {

constexpr qint64 kMonthMs = qint64(31) * 24 * 3600 * 1000;
// Months read or built while the interface thread merges the one before: enough to keep the
// store's readers busy, few enough that a long period is never held whole as records.
constexpr qsizetype kMonthsAhead = 4;

// An exception does not cross a QFuture as itself.
struct Built
{
    QList<AppointmentModel> records;
    std::exception_ptr failure;
};

QCoro::Task<QList<AppointmentModel>> readMonth(cloud::Query month)
{
    auto reading = month.get();
    cloud::QuerySnapshot result = co_await std::move(reading);
    // The documents go with the worker, which also frees them.
    QFuture<Built> building = QtConcurrent::run([result = std::move(result)] {
        try {
            QList<AppointmentModel> records = PrivateContactMerge::records(result.docs());
            sortNewestFirst(records);
            return Built{std::move(records), nullptr};
        } catch (...) {
            return Built{{}, std::current_exception()};
        }
    });
    co_await building;
    // Taken, not copied: a copy would share its records with the future, and the merge's
    // first change would copy them all again.
    Built built = building.takeResult();
    if (built.failure)
        std::rethrow_exception(built.failure);
    co_return std::move(built.records);
}

} // namespace

QCoro::Task<bool> PeriodAppointments::readByMonth(cloud::Database database, Query query, OnMonth onMonth, Stop stop)
{
    const cloud::Query period = database.collection(QStringLiteral("appointments"))
                                    .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, query.salonId);
    const qint64 start = query.start.toMSecsSinceEpoch();
    qint64 nextEnd = query.end.toMSecsSinceEpoch();
    const auto stopped = [&stop] { return stop && *stop; };
    std::deque<QCoro::Task<QList<AppointmentModel>>> reads;
    const auto askAhead = [&] {
        for (; nextEnd > start && qsizetype(reads.size()) < kMonthsAhead; nextEnd -= kMonthMs) {
            const qint64 from = std::max(start, nextEnd - kMonthMs);
            reads.push_back(readMonth(
                period
                    .where(QStringLiteral("dateTime"), cloud::FilterOp::GreaterOrEqual,
                           cloud::Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC)))
                    .where(QStringLiteral("dateTime"), cloud::FilterOp::Less,
                           cloud::Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(nextEnd, Qt::UTC)))));
        }
    };
    askAhead();
    const PrivateContactMerge merge(database);
    // Every read asked is awaited, even after a failure or a stop: none is left running unawaited.
    std::exception_ptr failure;
    while (!reads.empty()) {
        QCoro::Task<QList<AppointmentModel>> read = std::move(reads.front());
        reads.pop_front();
        try {
            QList<AppointmentModel> records = co_await std::move(read);
            if (failure || stopped())
                continue;
            askAhead();
            auto merging = merge.merge(std::move(records), query.contacts);
            QList<AppointmentModel> month = co_await std::move(merging);
            if (!stopped())
                onMonth(month);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return !stopped();
}
