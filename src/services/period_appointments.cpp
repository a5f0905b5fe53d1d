#include "services/period_appointments.h"

#include "platform/cloud/timestamp.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <vector>

namespace {

constexpr qint64 kMonthMs = qint64(31) * 24 * 3600 * 1000;

// An exception does not cross a QFuture as itself.
struct Built
{
    QList<AppointmentModel> records;
    std::exception_ptr failure;
};

QFuture<Built> buildOnWorker(cloud::QuerySnapshot result)
{
    // The documents go with the worker, which also frees them.
    return QtConcurrent::run([result = std::move(result)] {
        try {
            return Built{PrivateContactMerge::records(result.docs()), nullptr};
        } catch (...) {
            return Built{{}, std::current_exception()};
        }
    });
}

// Taken, not copied: a copy would share its records with the future, and the merge's first
// change would copy them all again.
QList<AppointmentModel> takeRecords(QFuture<Built> &built)
{
    Built taken = built.takeResult();
    if (taken.failure)
        std::rethrow_exception(taken.failure);
    return std::move(taken.records);
}

QList<AppointmentModel> joined(std::vector<QList<AppointmentModel>> months)
{
    qsizetype size = 0;
    for (const QList<AppointmentModel> &month : months)
        size += month.size();
    QList<AppointmentModel> all;
    all.reserve(size);
    for (QList<AppointmentModel> &month : months)
        std::move(month.begin(), month.end(), std::back_inserter(all));
    return all;
}

} // namespace

QCoro::Task<QList<AppointmentModel>> PeriodAppointments::read(cloud::Database database, Query query)
{
    const cloud::Query period = database.collection(QStringLiteral("appointments"))
                                    .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, query.salonId);
    std::vector<QCoro::Task<cloud::QuerySnapshot>> reads;
    const qint64 end = query.end.toMSecsSinceEpoch();
    for (qint64 from = query.start.toMSecsSinceEpoch(); from < end; from += kMonthMs) {
        const qint64 to = std::min(end, from + kMonthMs);
        reads.push_back(period
                            .where(QStringLiteral("dateTime"), cloud::FilterOp::GreaterOrEqual,
                                   cloud::Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC)))
                            .where(QStringLiteral("dateTime"), cloud::FilterOp::Less,
                                   cloud::Timestamp::fromDateTime(QDateTime::fromMSecsSinceEpoch(to, Qt::UTC)))
                            .get());
    }
    // Every read is awaited, even after one failed: none is left running unawaited.
    std::vector<QFuture<Built>> builds;
    std::exception_ptr failure;
    for (QCoro::Task<cloud::QuerySnapshot> &read : reads) {
        try {
            cloud::QuerySnapshot result = co_await read;
            builds.push_back(buildOnWorker(std::move(result)));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    const PrivateContactMerge merge(database);
    std::vector<QList<AppointmentModel>> months;
    for (QFuture<Built> &build : builds) {
        co_await build;
        auto merging = merge.merge(takeRecords(build), query.contacts);
        QList<AppointmentModel> month = co_await std::move(merging);
        months.push_back(std::move(month));
    }
    if (months.size() == 1)
        co_return std::move(months.front());
    // A year of records is moved on a worker: it takes longer than a frame.
    QFuture<QList<AppointmentModel>> joining =
        QtConcurrent::run([months = std::move(months)]() mutable { return joined(std::move(months)); });
    co_await joining;
    co_return joining.takeResult();
}
