// The embedded store's figures through the public backend API, beside a plain SQLite table
// with an index on (salonId, dateTime) holding the same rows: bulk writes in 500-document
// commits, the agenda's day query (one salon, one day), the live day query's next snapshot
// after a write, counts, peak memory and the file's size.
//
// Two shapes of data: "spread" (100 salons, the day of the first appointment, a status
// change of a document already in the result) and "busy" (50 salons, a day with 7
// appointments, a new appointment entering the live result).
//
// With VELORA_FIRESTORE_EMULATOR=host:port the same figures are taken on the Firestore
// emulator instead (see README.md).

#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"
#ifdef VELORA_HAVE_FIREBASE
#include "platform/cloud/firebase/firestore_backend.h"
#include "platform/sync_wait.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using cloud::Value;
using cloud::ValueMap;

namespace {

// Seconds, and a UTC midnight, so adding whole multiples of kDay lands on midnights.
// Generator::next counts days forward from it and probeOf rounds down against it, so the two must
// keep using the same origin.
constexpr qint64 kYearStart = 1'767'225'600; // 2026-01-01T00:00:00Z
constexpr qint64 kDay = 86'400;
// Sets the size of the store's commits in populate and of the plain table's transactions in run,
// so the two write rates compare equal units of work. The printed legend takes its numbers from
// here too.
constexpr int kBatch = 500;
constexpr int kBusyDay = 100; // the busy shape's probe day, counted from the year's start
// Google's Firestore emulator's bulk-write rate on this machine, 500-document commits: the
// higher of its two shapes at each size (README.md).
double emulatorWritesPerSecond(int count)
{
    // The bounds are inclusive: 10,000 documents give 6,927 and 10,001 give 4,828. runOne divides
    // by this for the "x emu" column, so a new size in main's list needs a rate that fits it.
    return count <= 1'000 ? 2'681 : count <= 10'000 ? 6'927 : 4'828;
}
// The generator draws from this list by its size, so adding or reordering entries changes the
// generated statuses.
const QStringList kStatuses{"upcoming", "completed", "cancelled", "no-show"};

struct Shape
{
    const char *name;
    int salons;
    // With 0 the probe day holds whatever chance put there: at 100,000 rows over 100 salons and
    // 365 days that is about 2.7 appointments per salon and day. A positive value also makes run
    // measure entering documents instead of status changes.
    int probeHits; // appointments of the probe salon on its probe day; 0: as they fall
};

const Shape kShapes[] = {{"spread", 100, 0}, {"busy", 50, 7}};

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

// The same appointments, in the same order, each time it is started with the same seed.
class Generator
{
public:
    // Keeps a reference to the shape, so the shape must outlive the generator; the entries of
    // kShapes do. Callers pass the row count as the seed, which is how populate, probeOf and the
    // plain table's fill arrive at identical rows.
    Generator(const Shape &shape, int seed) : m_shape(shape), m_random(quint32(seed)) {}

    // Each call makes its draws in a fixed order. Adding, removing or moving a draw changes every
    // later appointment, and with it the data behind all the figures.
    Appointment next()
    {
        Appointment a;
        // Zero padding makes text order match creation order, a0000009 before a0000010, for up to
        // ten million rows.
        a.id = QStringLiteral("a%1").arg(m_index, 7, 10, QLatin1Char('0'));
        int salon = m_random.bounded(m_shape.salons);
        int day = m_random.bounded(365);
        int slot = m_random.bounded(20);
        // The first probeHits appointments are forced onto salon 0 and the busy day, in slots 0 to
        // 6 for the busy shape. The three draws above have been made by then, so forced and free
        // rows use up the generator alike. The very first row is therefore on the probe day, which
        // probeOf relies on.
        if (m_index < m_shape.probeHits) {
            salon = 0;
            day = kBusyDay;
            slot = m_index;
        } else if (m_shape.probeHits > 0 && salon == 0 && day == kBusyDay) {
            // Without this shift, chance rows would land on the probe day as the count grows, and
            // the result would no longer stay at 7 documents at every size.
            day = kBusyDay + 1; // the probe day keeps its appointments
        }
        a.salonId = salonName(salon);
        // Slots are half hours from 9:00 to 18:30. Day 100 and slot 6 give 1,767,225,600 +
        // 8,640,000 + 32,400 + 10,800 = 1,775,908,800, noon of that day. The end of the range
        // leaves 20:00 free for the live writes in run.
        a.dateTime = kYearStart + day * kDay + 9 * 3600 + slot * 1800;
        a.clientId = QStringLiteral("client%1").arg(m_random.bounded(5000));
        a.serviceName = QStringLiteral("Coupe brushing");
        // Prices run from 150 to 449, and durations from 30 to 105 in steps of 15.
        a.price = 150 + m_random.bounded(300);
        a.duration = 30 + 15 * m_random.bounded(6);
        a.status = kStatuses[m_random.bounded(kStatuses.size())];
        a.memberId = QStringLiteral("member%1").arg(m_random.bounded(5));
        ++m_index;
        return a;
    }

    static QString salonName(int salon) { return QStringLiteral("salon%1").arg(salon, 3, 10, QLatin1Char('0')); }

private:
    const Shape &m_shape;
    QRandomGenerator m_random;
    int m_index = 0;
};

// Leaves out the id, which goes into the document's path instead. Bulk writes and the busy shape's
// live writes both use it, so an entering document has the same fields as the stored ones.
// selectedOptions and createdAt have no column in the plain table.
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
                    {"createdAt", Value(cloud::Timestamp{a.dateTime - 7 * kDay, 123'000})}};
}

// Takes its list by value so that sorting leaves the caller's samples in order. The list must not
// be empty. For an even size it returns the upper of the two middle samples: index 10 of 20.
double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// The process's peak resident memory, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The kernel reports this line in kB, padded with blanks and followed by the unit, so the
        // number is cut out before dividing: 204800 kB gives 200. If the file or the line is
        // absent the figure is 0.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// dateTime is in microseconds here, as the table stores it, while Appointment holds seconds.
struct PlainRow
{
    QString id, salonId, clientId, serviceName, status, memberId;
    qint64 dateTime, price, duration;
};

// The baseline: the same rows as typed columns with the index made for the day query. It sits on
// the same SqliteDatabase class as the embedded store, so the comparison is between the two
// layouts and their code, not between two SQLite wrappers.
class PlainTable
{
public:
    explicit PlainTable(const QString &file) : m_db(embedded::SqliteDatabase::open(file))
    {
        // The index has salonId first because the day query fixes it by equality and then ranges
        // over dateTime, so the matching rows form one contiguous stretch of the index. The tables
        // are created without IF NOT EXISTS, so the file must be new.
        m_db->exec("CREATE TABLE plain_appointments (id TEXT PRIMARY KEY, salonId TEXT, dateTime INTEGER,"
                   " clientId TEXT, serviceName TEXT, price INTEGER, durationMinutes INTEGER, status TEXT,"
                   " assignedMemberId TEXT);"
                   "CREATE INDEX plain_by_salon_day ON plain_appointments(salonId, dateTime)");
    }

    // One transaction for the whole batch, the counterpart of one commit of the store. A
    // transaction per row would make each row pay for its own commit.
    void insert(const QList<Appointment> &batch)
    {
        m_db->transaction([&] {
            for (const Appointment &a : batch) {
                m_db->prepare("INSERT INTO plain_appointments VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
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
    }

    // The range is half open, so midnight at the end belongs to the next day, as in the store's
    // day query. Bounds are given in seconds and scaled to the stored microseconds.
    QList<PlainRow> day(const QString &salon, qint64 from, qint64 to)
    {
        auto row = m_db->prepare("SELECT id, salonId, dateTime, clientId, serviceName, price, durationMinutes, status,"
                                 " assignedMemberId FROM plain_appointments"
                                 " WHERE salonId = ?1 AND dateTime >= ?2 AND dateTime < ?3 ORDER BY dateTime, id");
        row.bind(1, salon).bind(2, from * 1'000'000).bind(3, to * 1'000'000);
        QList<PlainRow> result;
        // PlainRow lists its six strings before its three numbers, and this initialiser follows
        // that order rather than the SELECT's. That is why column 2, the dateTime, comes after
        // columns 7 and 8; a change to either order has to be matched here.
        while (row.step())
            result.append({row.text(0), row.text(1), row.text(3), row.text(4), row.text(7), row.text(8), row.int64(2),
                           row.int64(5), row.int64(6)});
        return result;
    }

    // Runs in a transaction of its own, so that its time includes a commit, like the single live
    // write it is set against.
    void setStatus(const QString &id, const QString &status)
    {
        m_db->transaction([&] {
            m_db->prepare("UPDATE plain_appointments SET status = ?2 WHERE id = ?1").bind(1, id).bind(2, status).run();
        });
    }

    void remove(const QString &id)
    {
        m_db->transaction([&] { m_db->prepare("DELETE FROM plain_appointments WHERE id = ?1").bind(1, id).run(); });
    }

private:
    std::shared_ptr<embedded::SqliteDatabase> m_db;
};

struct Result
{
    // Size of the day query's result in its last run; the live part of run also uses it as the
    // size to return to after each removal.
    qsizetype hits = 0;
    double writesPerSecond = 0, lastWritesPerSecond = 0, plainWritesPerSecond = 0;
    double queryMicros = 0, plainQueryMicros = 0;
    double liveMicros = 0, plainLiveMicros = 0;
    double countSalonMillis = 0, countAllMillis = 0;
    qint64 countSalon = 0, countAll = 0;
    // The two use different megabytes: the peak is kB divided by 1024, the file size is bytes
    // divided by a million. fileMegabytes stays 0 on the emulator, where there is no database to
    // ask.
    double peakMegabytes = 0, fileMegabytes = 0;
};

struct Target
{
    std::shared_ptr<cloud::Backend> backend;
    std::shared_ptr<embedded::SqliteDatabase> database; // null on the emulator
    // Runs of the day query; the counts use a tenth of it and the live writes a fifth, each with a
    // floor of 5. So 201 gives 20 and 40, and 11 gives 5 and 5.
    int queryRuns;
};

// Ten commits of 500 documents are the 5,000 behind the "last 5k" column: the write rate once the
// store has nearly reached its full size.
constexpr int kLastBatches = 10;

// beforeLast, when given, runs before the last kLastBatches commits; commitSeconds, when
// given, receives each commit's wall time.
double populate(cloud::Backend &backend, const Shape &shape, int count, double *lastRate,
                const std::function<void()> &beforeLast = {}, QList<double> *commitSeconds = nullptr)
{
    Generator generator(shape, count);
    QElapsedTimer timer;
    QList<double> batchSeconds;
    // Rounds up, so a final partial batch counts as a commit: 1,200 documents make 3.
    const int batches = (count + kBatch - 1) / kBatch;
    for (int done = 0; done < count;) {
        // batchSeconds grows by one per commit, so this matches exactly once. At 100,000 documents
        // there are 200 commits and it fires after 190; at 1,000 there are 2, the maximum yields
        // 0, and it fires before the first.
        if (beforeLast && batchSeconds.size() == std::max(0, batches - kLastBatches))
            beforeLast();
        QList<cloud::Write> writes;
        for (; done < count && writes.size() < kBatch; ++done) {
            const Appointment a = generator.next();
            writes.append(cloud::makeSetWrite(QStringLiteral("appointments/") + a.id, fieldsOf(a)));
        }
        // Started after the batch is built, so generating the appointments and their field maps is
        // not part of the write rate.
        timer.start();
        syncWait(backend.commit(writes));
        batchSeconds.append(timer.nsecsElapsed() / 1e9);
    }
    double total = 0;
    for (const double seconds : std::as_const(batchSeconds))
        total += seconds;
    const qsizetype last = std::min<qsizetype>(kLastBatches, batchSeconds.size());
    double lastTotal = 0;
    for (qsizetype i = batchSeconds.size() - last; i < batchSeconds.size(); ++i)
        lastTotal += batchSeconds[i];
    *lastRate = std::min<qsizetype>(count, last * kBatch) / lastTotal;
    if (commitSeconds)
        *commitSeconds = batchSeconds;
    return count / total;
}

// Calls f as an lvalue and does not forward it, because the same callable runs several times. The
// timer wraps only the call, so the lambda's assignment of its result is the one extra cost
// measured.
template<typename F>
double medianMicros(int runs, F &&f)
{
    QList<double> samples;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        f();
        samples.append(timer.nsecsElapsed() / 1e3);
    }
    return median(samples);
}

// The probe salon's day query and counts.
struct Probe
{
    Appointment appointment;
    qint64 dayStart, dayEnd;
    cloud::QuerySpec day, salon, all;
};

Probe probeOf(const Shape &shape, int count)
{
    Generator generator(shape, count);
    Probe p;
    // The first appointment of a fresh generator with the same shape and seed is the first one
    // populate writes. So the probe document is known before anything is stored, and the day query
    // has at least one hit in either shape.
    p.appointment = generator.next();
    // Rounds down to midnight. In the busy shape the probe is at 1,775,898,000, which is 8,672,400
    // seconds into the year; the remainder by 86,400 is 32,400, and the day starts at
    // 1,775,865,600.
    p.dayStart = p.appointment.dateTime - (p.appointment.dateTime - kYearStart) % kDay;
    p.dayEnd = p.dayStart + kDay;
    p.day = {QStringLiteral("appointments"),
             {{"salonId", cloud::FilterOp::Equal, p.appointment.salonId},
              {"dateTime", cloud::FilterOp::GreaterOrEqual, Value(cloud::Timestamp{p.dayStart, 0})},
              {"dateTime", cloud::FilterOp::Less, Value(cloud::Timestamp{p.dayEnd, 0})}},
             {},
             {}};
    p.salon = {QStringLiteral("appointments"), {{"salonId", cloud::FilterOp::Equal, p.appointment.salonId}}, {}, {}};
    p.all = {QStringLiteral("appointments"), {}, {}, {}};
    return p;
}

// Every query the application runs on appointments, run once before the writes as the pages
// that listen to them do: the embedded store indexes a field from the first query that filters on
// it, so the writes keep the entries a running application needs.
void openQueries(cloud::Backend &backend, const Probe &probe)
{
    const Appointment &a = probe.appointment;
    const Value dayStart(cloud::Timestamp{probe.dayStart, 0});
    const Value dayEnd(cloud::Timestamp{probe.dayEnd, 0});
    const QList<cloud::QuerySpec> others = {
        {QStringLiteral("appointments"),
         {{"salonId", cloud::FilterOp::Equal, a.salonId},
          {"status", cloud::FilterOp::Equal, QStringLiteral("completed")},
          {"dateTime", cloud::FilterOp::GreaterOrEqual, dayStart},
          {"dateTime", cloud::FilterOp::Less, dayEnd}},
         {},
         {}},
        {QStringLiteral("appointments"),
         {{"salonId", cloud::FilterOp::Equal, a.salonId}, {"createdAt", cloud::FilterOp::GreaterOrEqual, dayStart}},
         {},
         {}},
        {QStringLiteral("appointments"), {{"clientId", cloud::FilterOp::Equal, a.clientId}}, {}, {}},
    };
    // Only the fields these queries filter on matter, so the results are dropped. Together they
    // cover salonId, dateTime, status, createdAt and clientId. serviceName is left out, and
    // runWrites depends on that for its query on a new field.
    Q_UNUSED(syncWait(backend.runQuery(probe.day)));
    Q_UNUSED(syncWait(backend.runCount(probe.salon)));
    for (const cloud::QuerySpec &query : others)
        Q_UNUSED(syncWait(backend.runQuery(query)));
}

// The steps are in a fixed order: open the queries, populate, count, sample memory and file size,
// fill the plain table, then compare queries and live updates. Moving a step changes what the
// later figures include.
Result run(const Shape &shape, int count, const Target &target, const QString &directory)
{
    cloud::Backend &backend = *target.backend;
    Result result;

    const Probe p = probeOf(shape, count);
    openQueries(backend, p);
    result.writesPerSecond = populate(backend, shape, count, &result.lastWritesPerSecond);

    const Appointment &probe = p.appointment;
    const qint64 dayStart = p.dayStart;
    const qint64 dayEnd = p.dayEnd;
    const cloud::QuerySpec &day = p.day;
    const cloud::QuerySpec &salon = p.salon;
    const cloud::QuerySpec &all = p.all;
    const int countRuns = std::max(5, target.queryRuns / 10);
    // medianMicros returns microseconds, hence the division to milliseconds. The count is kept
    // from the last run, and runOne checks countAll against the number of rows written.
    result.countSalonMillis =
        medianMicros(countRuns, [&] { result.countSalon = syncWait(backend.runCount(salon)); }) / 1e3;
    result.countAllMillis = medianMicros(countRuns, [&] { result.countAll = syncWait(backend.runCount(all)); }) / 1e3;
    // Read before the plain table exists. The peak never goes down within a process, so reading it
    // later would charge the baseline's memory to the store.
    result.peakMegabytes = peakMegabytes();
    if (target.database) {
        auto pages = target.database->prepare("PRAGMA page_count");
        auto size = target.database->prepare("PRAGMA page_size");
        // Size is pages times page size: 25,000 pages of 4,096 bytes give 102.4 MB.
        if (pages.step() && size.step())
            result.fileMegabytes = double(pages.int64(0)) * double(size.int64(0)) / 1e6;
    }

    PlainTable plain(QStringLiteral("%1/plain-%2-%3.db").arg(directory, QLatin1String(shape.name)).arg(count));
    {
        // The same shape and seed as populate, so this table receives the same rows in the same
        // order and the same batches.
        Generator again(shape, count);
        QElapsedTimer timer;
        double seconds = 0;
        for (int done = 0; done < count;) {
            QList<Appointment> batch;
            for (; done < count && batch.size() < kBatch; ++done)
                batch.append(again.next());
            timer.start();
            plain.insert(batch);
            seconds += timer.nsecsElapsed() / 1e9;
        }
        result.plainWritesPerSecond = count / seconds;
    }

    QList<double> samples, plainSamples;
    QElapsedTimer timer;
    // The two queries alternate within one loop, so a passing disturbance of the machine tends to
    // fall on both sets of samples and not on one side only.
    for (int i = 0; i < target.queryRuns; ++i) {
        timer.start();
        const QList<cloud::DocumentData> documents = syncWait(backend.runQuery(day));
        samples.append(timer.nsecsElapsed() / 1e3);
        result.hits = documents.size();
        timer.start();
        const QList<PlainRow> rows = plain.day(probe.salonId, dayStart, dayEnd);
        plainSamples.append(timer.nsecsElapsed() / 1e3);
        // Both sides must find the same number of rows for the times to be comparable. A
        // difference is reported on stderr and the run goes on.
        if (rows.size() != documents.size())
            std::fprintf(stderr, "result sizes differ: %lld vs %lld\n", qlonglong(rows.size()),
                         qlonglong(documents.size()));
    }
    result.queryMicros = median(samples);
    result.plainQueryMicros = median(plainSamples);

    // One write until the live day query has delivered the snapshot that shows it: spread,
    // a status change of a document in the result; busy, a new appointment of that day
    // (removed again, unmeasured, before the next one).
    QEventLoop loop;
    // Nanoseconds from the start of the current write to the arrival of a snapshot; -1 means none
    // has arrived since the last reset.
    qint64 delivered = -1;
    qsizetype seen = 0;
    // Declared after the variables its callback captures by reference, so it is destroyed before
    // them. The callback reads the shared timer first, which keeps the event loop's return out of
    // the measured time.
    Subscription live = backend.listenQuery(
        day,
        [&](const QList<cloud::DocumentData> &documents) {
            delivered = timer.nsecsElapsed();
            seen = documents.size();
            loop.quit();
        },
        [](std::exception_ptr) {});
    // Takes in the initial snapshot, so that it cannot be mistaken for the answer to the first
    // write.
    loop.exec();
    // A size of -1 accepts any snapshot, which suits a status change, where the number of
    // documents stays the same. Otherwise snapshots of another size are discarded and the wait
    // continues: in the busy shape an insertion waits for 8 documents and the removal for 7.
    const auto waitFor = [&](qsizetype size) {
        while (delivered < 0 || (size >= 0 && seen != size)) {
            delivered = -1;
            loop.exec();
        }
    };
    samples.clear();
    plainSamples.clear();
    const int liveRuns = std::max(5, target.queryRuns / 5);
    for (int i = 0; i < liveRuns; ++i) {
        Appointment extra = probe;
        extra.id = QStringLiteral("extra%1").arg(i);
        // 20:00 lies inside the probe day but after the last generated slot, so the new document
        // enters at the end of the day's result.
        extra.dateTime = dayStart + 20 * 3600;
        // The run number makes each value new, as in "upcoming0", "completed1" and "upcoming4", so
        // every update really changes the document and none repeats a generated status.
        const QString status = kStatuses[i % kStatuses.size()] + QString::number(i);
        const bool entering = shape.probeHits > 0;
        const QString path = QStringLiteral("appointments/") + (entering ? extra.id : probe.id);
        // Must come before the commit. With an old non-negative value left in place, waitFor(-1)
        // would return at once and the sample would be the previous write's time.
        delivered = -1;
        timer.start();
        if (entering) {
            // The returned task is not waited for here. The sample ends when the listener sees the
            // new document, not when the commit reports completion.
            backend.commit({cloud::makeSetWrite(path, fieldsOf(extra))});
            waitFor(result.hits + 1);
        } else {
            backend.commit({cloud::makeUpdateWrite(path, ValueMap{{"status", status}})});
            waitFor(-1);
        }
        samples.append(delivered / 1e3);

        // The plain table has no listener, so its equivalent of a live update is the write
        // followed by running the day query again.
        timer.start();
        if (entering)
            plain.insert({extra});
        else
            plain.setStatus(probe.id, status);
        Q_UNUSED(plain.day(probe.salonId, dayStart, dayEnd));
        plainSamples.append(timer.nsecsElapsed() / 1e3);

        // Takes the extra document out of both stores, so each round starts again from result.hits
        // documents. The removal also waits for its snapshot; otherwise that could arrive during
        // the next round's measurement.
        if (entering) {
            delivered = -1;
            backend.commit({cloud::makeDeleteWrite(path)});
            waitFor(result.hits);
            plain.remove(extra.id);
        }
    }
    // Let the last commit's coroutine finish.
    QCoreApplication::processEvents();
    result.liveMicros = median(samples);
    result.plainLiveMicros = median(plainSamples);
    return result;
}

Target makeTarget(const Shape &shape, int count, const QString &directory)
{
    const QString emulator = qEnvironmentVariable("VELORA_FIRESTORE_EMULATOR");
    if (!emulator.isEmpty()) {
#ifdef VELORA_HAVE_FIREBASE
        firebase::FirestoreOptions options;
        options.host = emulator;
        // Process id, shape and size give each run a project of its own, so data left in a running
        // emulator by another run does not enter the counts.
        options.projectId = QStringLiteral("velora-bench-%1-%2-%3")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QLatin1String(shape.name))
                                .arg(count);
        options.idToken = []() -> QCoro::Task<QString> { co_return QStringLiteral("owner"); };
        return {std::make_shared<firebase::FirestoreBackend>(std::move(options)), nullptr, 11};
#else
        qFatal("This build has no Firestore backend");
#endif
    }
    auto database = embedded::SqliteDatabase::open(
        QStringLiteral("%1/agenda-%2-%3.db").arg(directory, QLatin1String(shape.name)).arg(count));
    // The database handle is shared between the backend and the target, so run and runWrites can
    // ask the store's own file for its pages.
    return {embedded::EmbeddedBackend::create(database), database, 201};
}

// One shape at one size, in a process of its own so that its peak memory is its own.
int runOne(const Shape &shape, int count)
{
    QTemporaryDir directory;
    if (!directory.isValid())
        return 1;
    try {
        Result r;
        {
            const Target target = makeTarget(shape, count, directory.path());
            r = run(shape, count, target, directory.path());
        }
        // A mismatch is only reported; the row is still printed and the exit code stays 0, so main
        // goes on to the next size.
        if (r.countAll != count)
            std::fprintf(stderr, "count of the collection: %lld, not %d\n", qlonglong(r.countAll), count);
        std::printf("%-6s %-7d %-4lld | %-9.1f %-9.1f %-5.1f | %-9.1f %-9.1f %-5.2f | %-8.2f %-8.2f | %-9.0f "
                    "%-9.0f %-9.0f %-5.2f | %-6.1f %-6.1f\n",
                    shape.name, count, qlonglong(r.hits), r.queryMicros, r.plainQueryMicros,
                    r.queryMicros / r.plainQueryMicros, r.liveMicros, r.plainLiveMicros,
                    r.liveMicros / r.plainLiveMicros, r.countSalonMillis, r.countAllMillis, r.writesPerSecond,
                    r.lastWritesPerSecond, r.plainWritesPerSecond,
                    std::min(r.writesPerSecond, r.lastWritesPerSecond) / emulatorWritesPerSecond(count),
                    r.peakMegabytes, r.fileMegabytes);
        return 0;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s, %d rows: %s\n", shape.name, count, error.what());
        return 1;
    }
}

// The process's processor time and file traffic so far.
struct Usage
{
    double userSeconds = 0, systemSeconds = 0;
    qint64 writtenBytes = 0, writeCalls = 0, readCalls = 0;

    // Totals since the process started, useful only as differences between two calls. If the io
    // file cannot be opened its three counters stay 0.
    static Usage now()
    {
        Usage usage;
        rusage own{};
        getrusage(RUSAGE_SELF, &own);
        usage.userSeconds = double(own.ru_utime.tv_sec) + double(own.ru_utime.tv_usec) / 1e6;
        usage.systemSeconds = double(own.ru_stime.tv_sec) + double(own.ru_stime.tv_usec) / 1e6;
        QFile io(QStringLiteral("/proc/self/io"));
        if (io.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : io.readAll().split('\n')) {
                const QList<QByteArray> parts = line.split(':');
                // Skips the empty piece after the file's final newline, and any line that is not a
                // name and a value.
                if (parts.size() != 2)
                    continue;
                const qint64 value = parts[1].trimmed().toLongLong();
                if (parts[0] == "wchar")
                    usage.writtenBytes = value;
                else if (parts[0] == "syscw")
                    usage.writeCalls = value;
                else if (parts[0] == "syscr")
                    usage.readCalls = value;
            }
        }
        return usage;
    }

    // Per document over documents: user and system microseconds, kB written, write and read calls.
    QString perDocument(const Usage &before, int documents) const
    {
        const double n = documents;
        return QStringLiteral("user %1 sys %2 us/doc, %3 kB %4 writes %5 reads /doc")
            .arg((userSeconds - before.userSeconds) * 1e6 / n, 0, 'f', 1)
            .arg((systemSeconds - before.systemSeconds) * 1e6 / n, 0, 'f', 1)
            .arg(double(writtenBytes - before.writtenBytes) / 1e3 / n, 0, 'f', 2)
            .arg(double(writeCalls - before.writeCalls) / n, 0, 'f', 2)
            .arg(double(readCalls - before.readCalls) / n, 0, 'f', 3);
    }
};

// The bulk writes alone, for profiling them: their rate, and their processor time and file
// traffic per document, over all of them and over the last commits (the cost at that size).
// With "nosync" the commits are not synced (a measure of the processor's share, never a figure of the store).
int runWrites(const Shape &shape, int count, bool sync)
{
    QTemporaryDir directory;
    if (!directory.isValid())
        return 1;
    const Target target = makeTarget(shape, count, directory.path());
    if (!sync)
        target.database->exec("PRAGMA synchronous=OFF");
    openQueries(*target.backend, probeOf(shape, count));
    // Taken after the opening queries, so their cost is not spread over the documents.
    const Usage before = Usage::now();
    Usage beforeLast;
    double lastRate = 0;
    QList<double> commitSeconds;
    // populate calls back just before the last ten commits, which fills beforeLast; from there to
    // the end is the "last" line's span. With ten commits or fewer it spans all the writes.
    const double rate = populate(
        *target.backend, shape, count, &lastRate, [&] { beforeLast = Usage::now(); }, &commitSeconds);
    const Usage after = Usage::now();
    const int lastDocuments = std::min(count, kLastBatches * kBatch);
    // A field no query filtered on yet gets its entries at its first query, once.
    const cloud::QuerySpec byService{
        QStringLiteral("appointments"), {{"serviceName", cloud::FilterOp::Equal, QStringLiteral("Coupe")}}, {}, {}};
    QElapsedTimer first;
    first.start();
    Q_UNUSED(syncWait(target.backend->runQuery(byService)));
    const double firstMillis = double(first.nsecsElapsed()) / 1e6;
    const double processor = after.userSeconds + after.systemSeconds - before.userSeconds - before.systemSeconds;
    // Each B-tree's levels (root to leaf) and pages, from the file's pages.
    QStringList trees;
    // dbstat gives each page a path from its root: the root is "/" and a child looks like "/1c2/".
    // Counting slashes therefore gives the level, 1 and 2 here, and the maximum is the tree's
    // depth. SQLite has this table only when built with it.
    auto tree = target.database->prepare(
        "SELECT name, max(length(path) - length(replace(path, '/', ''))), count(*) FROM dbstat"
        " WHERE name IN ('documents', 'sqlite_autoindex_documents_1', 'document_index', 'document_index_recent')"
        " GROUP BY name ORDER BY name");
    while (tree.step())
        trees.append(QStringLiteral("%1 %2 levels %3 pages").arg(tree.text(0)).arg(tree.int64(1)).arg(tree.int64(2)));
    // The commits that take over three times the median: those that checkpoint the log.
    const double medianCommit = median(commitSeconds);
    double slowTotal = 0, total = 0;
    int slow = 0;
    for (const double seconds : std::as_const(commitSeconds)) {
        total += seconds;
        if (seconds > 3 * medianCommit) {
            slowTotal += seconds;
            ++slow;
        }
    }
    std::printf("%-6s %-7d %s docs/s %.0f last %.0f processor %.1f us/doc, first query on a new field %.0f ms\n"
                "  all:  %s\n  last: %s\n"
                "  commits: median %.1f ms; %d over 3x the median: mean %.1f ms, %.0f %% of the writes' time\n"
                "  trees: %s\n",
                shape.name, count, sync ? "sync  " : "nosync", rate, lastRate, processor * 1e6 / count, firstMillis,
                qPrintable(after.perDocument(before, count)), qPrintable(after.perDocument(beforeLast, lastDocuments)),
                medianCommit * 1e3, slow, slow ? slowTotal * 1e3 / slow : 0.0,
                total > 0 ? slowTotal * 100 / total : 0.0, qPrintable(trees.join(QStringLiteral("; "))));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before any backend work, since the event loops and the live snapshots run on it.
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    // Four arguments counting the program's name: --run, a shape and a size. This is the form main
    // starts itself with below, one child per table row.
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--run")) {
        for (const Shape &shape : kShapes) {
            if (arguments[2] == QLatin1String(shape.name))
                return runOne(shape, arguments[3].toInt());
        }
        return 1;
    }
    if (arguments.size() == 5 && arguments[1] == QLatin1String("--writes")) {
        for (const Shape &shape : kShapes) {
            // Any last word other than "nosync" leaves the commits synced.
            if (arguments[2] == QLatin1String(shape.name))
                return runWrites(shape, arguments[3].toInt(), arguments[4] != QLatin1String("nosync"));
        }
        return 1;
    }
    std::printf("%-6s %-7s %-4s | %-9s %-9s %-5s | %-9s %-9s %-5s | %-8s %-8s | %-9s %-9s %-9s %-5s | %-6s %-6s\n",
                "shape", "rows", "hits", "day (us)", "plain", "ratio", "live (us)", "plain", "ratio", "n salon",
                "n all", "docs/s", "last 5k", "plain", "x emu", "peak", "file");
    std::printf("%-6s %-7s %-4s | %-9s %-9s %-5s | %-9s %-9s %-5s | %-8s %-8s | %-9s %-9s %-9s %-5s | %-6s %-6s\n", "",
                "", "", "", "", "", "", "", "", "(ms)", "(ms)", "", "", "", "", "(MB)", "(MB)");
    // The children write straight to the same output. When it is a pipe or a file this process
    // buffers its text, and without the flush the headings would come out after the rows.
    std::fflush(stdout);
    for (const Shape &shape : kShapes) {
        for (const int count : {1'000, 10'000, 100'000}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--run"), QLatin1String(shape.name), QString::number(count)});
            // -1 removes the default 30-second limit, which a large size could exceed. The
            // children run one after another, so they do not compete for the machine, and the
            // first failure ends the whole bench.
            if (!child.waitForFinished(-1) || child.exitCode() != 0)
                return 1;
        }
    }
    std::printf(
        "day: salonId == X and dateTime in one day, median of 201 runs (11 on the emulator) through runQuery;\n"
        "plain: the same rows in a table with an index on (salonId, dateTime), the indexed SELECT;\n"
        "live: one write until the live day query's snapshot shows it (spread: a status change of a document\n"
        "  in the result; busy: a new appointment of that day), median; plain: the write in its own transaction,\n"
        "  then the SELECT;\n"
        "n salon / n all: runCount of salonId == X / of the whole collection, median;\n"
        "docs/s: bulk writes in %d-document commits, all of them / the last 10 commits; plain: the same rows\n"
        "  in %d-row transactions; x emu: the lower of the two beside a fixed rate of Google's emulator, not\n"
        "  measured in this run: 2,681 / 6,927 / 4,828 documents/s at 1,000 / 10,000 / 100,000, the emulator's\n"
        "  rates of one run of this bench from cold on 2026-12-15 (README.md); a warm emulator writes faster;\n"
        "peak: the process's peak resident memory through populating and counting; file: the store's pages.\n"
        "Each shape and size in a process of its own; every commit durable (WAL, synchronous FULL).\n",
        kBatch, kBatch);
    return 0;
}
