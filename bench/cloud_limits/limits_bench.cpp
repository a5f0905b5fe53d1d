// What the cloud layer's refusal of an oversized input costs: a 100 MB string, field name,
// update path, document identifier or query operand, through the public API on the embedded
// backend. Prints the time to the refusal and the memory it took beyond the input itself
// (the peak resident size, reset before each case through /proc/self/clear_refs).

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/sync_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using cloud::Value;
using cloud::ValueMap;

namespace {

// Runs each case once against a fresh embedded database in a temporary directory and prints one
// table row for it. A case is data: a prefix for the input and a function that starts the cloud
// call, so the loop in main treats them all alike. For each one it builds the input, resets the
// kernel's memory peak, reads the resident size, runs the call to its end and then reads the peak.
// That order is what keeps the input itself out of the reported memory.
constexpr qsizetype kInputLength = 100'000'000; // characters, all ASCII: 100 MB of UTF-8

// A field of /proc/self/status, in kB.
qint64 statusKilobytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The name is passed with its colon, so "VmRSS:   2048 kB" leaves "2048 kB" after the trim
        // and 2048 after the split.
        if (line.startsWith(name))
            return line.mid(qstrlen(name)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// VmHWM otherwise only rises during the life of the process, and a later case would report the
// peak of an earlier one. Nothing is reset where the file cannot be opened.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Case
{
    const char *name;
    QString prefix; // of the input, built before the clock starts
    // Both references belong to main, which waits for the task before the input goes out of scope,
    // so a suspended call may go on using them.
    std::function<QCoro::Task<void>(const cloud::Database &, const QString &)> attempt;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const cloud::Database db(
        embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(dir.filePath(QStringLiteral("bench.db")))));

    const QList<Case> cases{
        {"string value",
         {},
         [](const cloud::Database &d, const QString &huge) {
             return d.doc(QStringLiteral("things/a")).set(ValueMap{{"s", huge}});
         }},
        {"field name",
         {},
         [](const cloud::Database &d, const QString &huge) {
             return d.doc(QStringLiteral("things/a")).set(ValueMap{{huge, 1}});
         }},
        {"update path",
         {},
         [](const cloud::Database &d, const QString &huge) {
             return d.doc(QStringLiteral("things/a")).update(ValueMap{{huge, 1}});
         }},
        {"document identifier", QStringLiteral("things/"),
         [](const cloud::Database &d, const QString &huge) {
             return d.doc(huge).set(ValueMap{{"a", 1}});
         }},
        {"query operand",
         {},
         [](const cloud::Database &d, const QString &huge) -> QCoro::Task<void> {
             // Awaited inside a coroutine so that whatever get() yields is dropped and the case
             // still has the Task<void> that attempt returns.
             co_await d.collection(QStringLiteral("things"))
                 .where(QStringLiteral("v"), cloud::FilterOp::Equal, huge)
                 .get();
         }},
        {"query field",
         {},
         [](const cloud::Database &d, const QString &huge) -> QCoro::Task<void> {
             co_await d.collection(QStringLiteral("things")).where(huge, cloud::FilterOp::Equal, 1).get();
         }},
    };

    std::printf("Refusing a %lld-character input (%lld MB of UTF-8, %lld MB in memory)\n", qint64(kInputLength),
                qint64(kInputLength / 1'000'000), qint64(2 * kInputLength / 1'000'000));
    std::printf("%-22s %-18s %10s %14s %14s\n", "input", "outcome", "time ms", "extra peak MB", "message chars");
    for (const Case &c : cases) {
        // About 200 MB at two bytes a character, filled before VmRSS is read, so it counts in both
        // figures and cancels out.
        const QString huge = c.prefix + QString(kInputLength, QLatin1Char('x'));
        resetPeak();
        const qint64 before = statusKilobytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        // Kept when the call ends without throwing; a CloudError replaces it with its code name.
        QString outcome = QStringLiteral("accepted");
        qsizetype messageLength = 0;
        try {
            syncWait(c.attempt(db, huge));
        } catch (const cloud::CloudError &error) {
            outcome = error.codeName();
            messageLength = error.message().size();
        }
        const double millis = double(timer.nsecsElapsed()) / 1e6;
        const qint64 peak = statusKilobytes("VmHWM:");
        // Both figures are in kB: 210,000 before and a peak of 312,400 print as 100.0.
        std::printf("%-22s %-18s %10.3f %14.1f %14lld\n", c.name, qPrintable(outcome), millis,
                    double(peak - before) / 1024.0, qint64(messageLength));
    }
    return 0;
}
