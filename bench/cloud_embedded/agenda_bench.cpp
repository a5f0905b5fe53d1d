// The agenda's day query (appointments of one salon in a dateTime range) and the live
// re-emission after one write, on the embedded backend and on a plain SQLite table with
// an index on (salonId, dateTime) holding the same rows.

#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using cloud::Value;
using cloud::ValueMap;

namespace {

constexpr int kSalons = 100;
constexpr qint64 YearStart = 1'767'225'600; // 2026-01-01T00:00:00Z
constexpr qint64 Day = 86'400;
const QStringList kStatuses{"upcoming", "completed", "cancelled", "no-show"};

struct Appointment
{
    QString id;
    QString salonId;
    qint64 dateTime; // seconds
    QString clientId;
    QString serviceName;
    qint64 price;
    qint64 duration;
    QString status;
    QString memberId;
};

struct PlainRow
{
    QString id, salonId, clientId, serviceName, status, memberId;
    qint64 dateTime, price, duration;
};

ValueMap fieldsOf(const Appointment &a)
{
    return ValueMap{{"salonId", a.salonId},
                    {"clientId", a.clientId},
                    {"serviceName", a.serviceName},
                    {"price", a.price},
                    {"dateTime", Value(cloud::Timestamp{a.dateTime, 0})},
                    {"durationMinutes", a.duration},
                    {"status", a.status},
                    {"assignedMemberId", a.memberId},
                    {"selectedOptions", cloud::ValueList{"shampoo", "brushing"}},
                    {"createdAt", Value(cloud::Timestamp{a.dateTime - 7 * Day, 123'000})}};
}

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

QList<PlainRow> plainDay(embedded::SqliteDatabase &db, const QString &salon, qint64 from, qint64 to)
{
    auto row = db.prepare(
        "SELECT id, salonId, dateTime, clientId, serviceName, price, durationMinutes, status, assignedMemberId"
        " FROM plain_appointments WHERE salonId = ?1 AND dateTime >= ?2 AND dateTime < ?3 ORDER BY dateTime, id");
    row.bind(1, salon).bind(2, from * 1'000'000).bind(3, to * 1'000'000);
    QList<PlainRow> result;
    while (row.step())
        result.append({row.text(0), row.text(1), row.text(3), row.text(4), row.text(7), row.text(8), row.int64(2),
                       row.int64(5), row.int64(6)});
    return result;
}

struct Result
{
    int rows;
    double populateSeconds, plainPopulateSeconds;
    double queryMicros, plainQueryMicros;
    double emitMicros, plainEmitMicros;
    qsizetype dayResults;
};

Result run(int count, const QString &directory)
{
    const QString file = QStringLiteral("%1/agenda-%2.db").arg(directory).arg(count);
    auto db = embedded::SqliteDatabase::open(file);
    auto backend = embedded::EmbeddedBackend::create(db);
    db->exec("CREATE TABLE plain_appointments (id TEXT PRIMARY KEY, salonId TEXT, dateTime INTEGER, clientId TEXT,"
             " serviceName TEXT, price INTEGER, durationMinutes INTEGER, status TEXT, assignedMemberId TEXT);"
             "CREATE INDEX plain_by_salon_day ON plain_appointments(salonId, dateTime)");

    QRandomGenerator random(count);
    QList<Appointment> appointments;
    appointments.reserve(count);
    for (int i = 0; i < count; ++i) {
        Appointment a;
        a.id = QStringLiteral("a%1").arg(i, 7, 10, QLatin1Char('0'));
        a.salonId = QStringLiteral("salon%1").arg(random.bounded(kSalons), 3, 10, QLatin1Char('0'));
        a.dateTime = YearStart + random.bounded(365) * Day + 9 * 3600 + random.bounded(20) * 1800;
        a.clientId = QStringLiteral("client%1").arg(random.bounded(5000));
        a.serviceName = QStringLiteral("Coupe brushing");
        a.price = 150 + random.bounded(300);
        a.duration = 30 + 15 * random.bounded(6);
        a.status = kStatuses[random.bounded(kStatuses.size())];
        a.memberId = QStringLiteral("member%1").arg(random.bounded(5));
        appointments.append(a);
    }

    QElapsedTimer timer;
    timer.start();
    QList<cloud::Write> writes;
    writes.reserve(count);
    for (const Appointment &a : std::as_const(appointments))
        writes.append(cloud::makeSetWrite(QStringLiteral("appointments/") + a.id, fieldsOf(a)));
    QCoro::waitFor(backend->commit(writes));
    const double populateSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    db->transaction([&] {
        for (const Appointment &a : std::as_const(appointments)) {
            db->prepare("INSERT INTO plain_appointments VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                .bind(1, a.id)
                .bind(2, a.salonId)
                .bind(3, a.dateTime * 1'000'000)
                .bind(4, a.clientId)
                .bind(5, a.serviceName)
                .bind(6, a.price)
                .bind(7, a.duration)
                .bind(8, a.status)
                .bind(9, a.memberId)
                .run();
        }
    });
    const double plainPopulateSeconds = timer.nsecsElapsed() / 1e9;

    // The day of the first appointment, in its salon.
    const Appointment &probe = appointments.first();
    const qint64 dayStart = probe.dateTime - (probe.dateTime - YearStart) % Day;
    const qint64 dayEnd = dayStart + Day;
    const cloud::QuerySpec day{QStringLiteral("appointments"),
                               {{"salonId", cloud::FilterOp::Equal, probe.salonId},
                                {"dateTime", cloud::FilterOp::GreaterOrEqual, Value(cloud::Timestamp{dayStart, 0})},
                                {"dateTime", cloud::FilterOp::Less, Value(cloud::Timestamp{dayEnd, 0})}},
                               {},
                               {}};

    Result result{count, populateSeconds, plainPopulateSeconds, 0, 0, 0, 0, 0};
    QList<double> samples, plainSamples;
    for (int i = 0; i < 201; ++i) {
        timer.restart();
        const QList<cloud::DocumentData> documents = QCoro::waitFor(backend->runQuery(day));
        samples.append(timer.nsecsElapsed() / 1e3);
        result.dayResults = documents.size();
        timer.restart();
        const QList<PlainRow> rows = plainDay(*db, probe.salonId, dayStart, dayEnd);
        plainSamples.append(timer.nsecsElapsed() / 1e3);
        if (rows.size() != documents.size())
            std::fprintf(stderr, "result sizes differ: %lld vs %lld\n", qlonglong(rows.size()),
                         qlonglong(documents.size()));
    }
    result.queryMicros = median(samples);
    result.plainQueryMicros = median(plainSamples);

    // Commit of one status change until the live day query has delivered its new snapshot.
    QEventLoop loop;
    qint64 delivered = -1;
    Subscription live = backend->listenQuery(
        day,
        [&](const QList<cloud::DocumentData> &) {
            delivered = timer.nsecsElapsed();
            loop.quit();
        },
        [](std::exception_ptr) {});
    timer.restart();
    loop.exec();
    samples.clear();
    plainSamples.clear();
    for (int i = 0; i < 41; ++i) {
        const QString status = kStatuses[i % kStatuses.size()] + QString::number(i);
        delivered = -1;
        timer.restart();
        backend->commit(
            {cloud::makeUpdateWrite(QStringLiteral("appointments/") + probe.id, ValueMap{{"status", status}})});
        if (delivered < 0)
            loop.exec();
        samples.append(delivered / 1e3);

        timer.restart();
        db->transaction([&] {
            db->prepare("UPDATE plain_appointments SET status = ?2 WHERE id = ?1")
                .bind(1, probe.id)
                .bind(2, status)
                .run();
        });
        const QList<PlainRow> rows = plainDay(*db, probe.salonId, dayStart, dayEnd);
        plainSamples.append(timer.nsecsElapsed() / 1e3);
        Q_UNUSED(rows);
    }
    // Let the last commit's coroutine finish.
    QCoreApplication::processEvents();
    result.emitMicros = median(samples);
    result.plainEmitMicros = median(plainSamples);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir directory;
    if (!directory.isValid())
        return 1;
    std::printf("%-8s %-15s %-6s | %-14s %-14s %-7s | %-16s %-16s %-7s\n", "rows", "populate (s)", "hits",
                "day query (us)", "plain (us)", "ratio", "re-emission (us)", "plain (us)", "ratio");
    for (const int count : {1'000, 10'000, 100'000}) {
        try {
            const Result r = run(count, directory.path());
            std::printf(
                "%-8d %-15s %-6lld | %-14.1f %-14.1f %-7.1f | %-16.1f %-16.1f %-7.2f\n", r.rows,
                qPrintable(
                    QStringLiteral("%1 / %2").arg(r.populateSeconds, 0, 'f', 2).arg(r.plainPopulateSeconds, 0, 'f', 2)),
                qlonglong(r.dayResults), r.queryMicros, r.plainQueryMicros, r.queryMicros / r.plainQueryMicros,
                r.emitMicros, r.plainEmitMicros, r.emitMicros / r.plainEmitMicros);
            std::fflush(stdout);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%d rows: %s\n", count, error.what());
            return 1;
        }
    }
    std::printf(
        "populate: embedded (one commit) / plain table (one transaction);\n"
        "day query: salonId == X and dateTime in one day, median of 201 runs through Backend::runQuery;\n"
        "re-emission: commit of one field update until the live day query's snapshot arrives (median of 41),\n"
        "plain: UPDATE in its own transaction, then the indexed SELECT. Both durable (WAL, synchronous FULL).\n");
    return 0;
}
