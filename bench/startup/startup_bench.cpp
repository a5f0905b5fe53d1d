// Start-up of the application against a bare Qt Widgets window, measured from the process
// start: this launcher reads the clock, then starts the program with the probe preloaded, which
// notes when frames reach the window system. Runs alternate between the two programs, each
// started on a settled machine. Prints the medians, the ratio application / bare window and the
// resident memory.
//
// Usage: bench_startup [runs] (at least 10; 12 by default). Under a real X server when DISPLAY
// is set (for example: xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bench_startup), offscreen
// otherwise. A server with no other client resets when each program quits, as a desktop's never
// does, and redoes its screen for the next one: -noreset keeps it as a desktop's. The demo salon
// is seeded in a temporary folder; nothing of the user's is touched.

#include "platform/auth/embedded/password_hasher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr char kHashOnce[] = "--hash-once";
const QString kEmail = QStringLiteral("demo@velora.app");
const QString kPassword = QStringLiteral("bench-secret");
constexpr int kDefaultRuns = 12;
constexpr int kMinimumRuns = 10;
constexpr qint64 kRunTimeoutMs = 90000;
// A program that has just exited still costs the machine for a while: the X server finishes
// its last frame and frees its window. Each launch waits this long, so that neither program is
// measured while the one before it is torn down (the bare window quits the moment its first
// frame is handed over, and the application was started right after it).
constexpr useconds_t kSettleUs = 250000;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

using Measures = QHash<QString, qint64>;

// Starts `program` with the probe and waits for it; the probe's notes, with times made
// relative to the moment just before the process was created.
std::optional<Measures> runOnce(const QString &program, const QStringList &environment)
{
    QList<QByteArray> storage;
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('='));
        bool overridden = false;
        for (const QString &own : environment)
            overridden = overridden || own.startsWith(QString::fromLocal8Bit(name) + QLatin1Char('='));
        if (!overridden)
            storage << variable;
    }
    for (const QString &own : environment)
        storage << own.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &variable : storage)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray path = program.toLocal8Bit();
    char *argv[] = {path.data(), nullptr};

    const QString out = QString::fromLocal8Bit(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR"))
        + QStringLiteral("/velora-probe-%1.txt").arg(getpid());
    QFile::remove(out);
    const QByteArray outVariable = "VELORA_PROBE_OUT=" + out.toLocal8Bit();
    envp.insert(envp.end() - 1, const_cast<char *>(outVariable.constData()));

    // The programs' own console lines would only blur the table.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    usleep(kSettleUs);
    const qint64 start = monotonicNs();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, path.constData(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::fprintf(stderr, "could not start %s\n", path.constData());
        return std::nullopt;
    }
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (waited.elapsed() > kRunTimeoutMs) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::fprintf(stderr, "%s did not finish in time\n", path.constData());
            return std::nullopt;
        }
        usleep(2000);
    }
    QFile notes(out);
    if (!notes.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s left no notes (exit status %d)\n", path.constData(), status);
        return std::nullopt;
    }
    Measures measures;
    for (const QByteArray &line : notes.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "error") {
            std::fprintf(stderr, "%s: %s\n", path.constData(), line.constData());
            return std::nullopt;
        }
        const qint64 value = parts[1].toLongLong();
        measures.insert(QString::fromLatin1(parts[0]), parts[0].endsWith("_ns") ? value - start : value);
    }
    notes.close();
    QFile::remove(out);
    return measures;
}

template<typename Number>
double median(QList<Number> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? double(values[middle]) : (double(values[middle - 1]) + values[middle]) / 2.0;
}

QList<qint64> column(const QList<Measures> &runs, const QString &key)
{
    QList<qint64> values;
    for (const Measures &run : runs) {
        if (run.contains(key))
            values << run.value(key);
    }
    return values;
}

bool seedDemo(const QString &database)
{
    const QString command = QStringLiteral("printf '%1\\n' | '%2' --db '%3' seed-demo --email '%4' > /dev/null")
                                .arg(kPassword, QStringLiteral(VELORA_CLOUD_TOOL), database, kEmail);
    return std::system(command.toLocal8Bit().constData()) == 0;
}

// The program beside its deployment file, which names the seeded database.
std::optional<QString> installApplication(const QDir &folder, const QString &database)
{
    const QString program = folder.filePath(QStringLiteral("velora-desktop"));
    if (!QFile::copy(QStringLiteral(VELORA_DESKTOP), program))
        return std::nullopt;
    QFile settings(folder.filePath(QStringLiteral("velora-deployment.json")));
    if (!settings.open(QIODevice::WriteOnly))
        return std::nullopt;
    settings.write(QJsonDocument(QJsonObject{{QStringLiteral("databaseFile"), database}}).toJson());
    return program;
}

struct Hashing
{
    double wallMs = 0;
    double processorMs = 0;
};

// One sign-in's hashing as the application pays it: the first of a new process, which opens the
// cryptography library and touches a new 32 MiB buffer. Hashing again in one process is quicker,
// and would understate it.
Hashing hashOnce()
{
    timespec before{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    QElapsedTimer timer;
    timer.start();
    embedded::PasswordHasher::hash(kPassword);
    const qint64 wall = timer.nsecsElapsed();
    timespec after{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    const qint64 processor = (qint64(after.tv_sec) - before.tv_sec) * 1000000000 + (after.tv_nsec - before.tv_nsec);
    return {wall / 1e6, processor / 1e6};
}

std::optional<Hashing> hashInNewProcess()
{
    usleep(kSettleUs);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHashOnce)});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 2)
        return std::nullopt;
    return Hashing{parts[0].toDouble(), parts[1].toDouble()};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], kHashOnce) == 0) {
        const Hashing once = hashOnce();
        std::printf("%.3f %.3f\n", once.wallMs, once.processorMs);
        return 0;
    }
    const int runs = argc > 1 ? std::max(kMinimumRuns, std::atoi(argv[1])) : kDefaultRuns;
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("velora.sqlite"));
    if (!seedDemo(database)) {
        std::fprintf(stderr, "could not seed the demo salon\n");
        return 1;
    }
    const std::optional<QString> app = installApplication(QDir(dir.path()), database);
    if (!app) {
        std::fprintf(stderr, "could not install the application in %s\n", qPrintable(dir.path()));
        return 1;
    }
    const bool realDisplay = !qEnvironmentVariableIsEmpty("DISPLAY");
    QStringList environment{
        QStringLiteral("LD_PRELOAD=") + QStringLiteral(VELORA_STARTUP_PROBE),
        QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config")),
        QStringLiteral("XDG_DATA_HOME=") + dir.filePath(QStringLiteral("data")),
        QStringLiteral("XDG_CACHE_HOME=") + dir.filePath(QStringLiteral("cache")),
        QStringLiteral("VELORA_PROBE_EMAIL=") + kEmail,
        QStringLiteral("VELORA_PROBE_PASSWORD=") + kPassword,
    };
    if (!realDisplay)
        environment << QStringLiteral("QT_QPA_PLATFORM=offscreen");

    QList<Measures> bareRuns;
    QList<Measures> appRuns;
    QList<double> hashWall;
    QList<double> hashProcessor;
    // One run of each first, unmeasured, so that both start from a warm file cache.
    runOnce(QStringLiteral(VELORA_BARE_WINDOW), environment + QStringList{QStringLiteral("VELORA_PROBE_MODE=bare")});
    runOnce(*app, environment + QStringList{QStringLiteral("VELORA_PROBE_MODE=app")});
    for (int i = 0; i < runs; ++i) {
        const auto bare = runOnce(QStringLiteral(VELORA_BARE_WINDOW),
                                  environment + QStringList{QStringLiteral("VELORA_PROBE_MODE=bare")});
        const auto full = runOnce(*app, environment + QStringList{QStringLiteral("VELORA_PROBE_MODE=app")});
        const auto hashed = hashInNewProcess();
        if (!bare || !full || !hashed)
            return 1;
        hashWall << hashed->wallMs;
        hashProcessor << hashed->processorMs;
        bareRuns << *bare;
        appRuns << *full;
    }

    const double bareFrame = median(column(bareRuns, QStringLiteral("first_frame_ns"))) / 1e6;
    const Hashing hash{median(hashWall), median(hashProcessor)};
    std::printf("Start-up from the process start, %d runs each, interleaved, %s\n", runs,
                realDisplay ? "X server" : "offscreen");
    std::printf("%-34s %12s %12s %8s %8s\n", "", "bare window", "application", "ratio", "goal");
    auto row = [&](const char *what, const char *key, double goal) {
        const double value = median(column(appRuns, QString::fromLatin1(key))) / 1e6;
        std::printf("%-34s %9.1f ms %9.1f ms %7.2fx %7.2fx\n", what, bareFrame, value, value / bareFrame, goal);
    };
    row("first painted frame", "first_frame_ns", 1.3);
    row("painted sign-in page", "sign_in_page_ns", 1.5);
    const double dashboard = median(column(appRuns, QStringLiteral("dashboard_ns"))) / 1e6;
    std::printf("%-34s %9.1f ms %9.1f ms %7.2fx   <= 2x + hashing (%.1f ms): %s\n", "painted dashboard (signed in)",
                bareFrame, dashboard, dashboard / bareFrame, hash.wallMs,
                dashboard <= 2 * bareFrame + hash.wallMs ? "met" : "not met");
    // The same points in processor time (all threads), which a loaded machine blurs far less.
    const double bareCpu = median(column(bareRuns, QStringLiteral("first_frame_cpu_us"))) / 1e3;
    std::printf("%-34s %12s %12s %8s %8s\n", "processor time", "bare window", "application", "ratio", "goal");
    auto processor = [&](const char *what, const char *key, double goal) {
        const double value = median(column(appRuns, QString::fromLatin1(key))) / 1e3;
        std::printf("%-34s %9.1f ms %9.1f ms %7.2fx %7.2fx\n", what, bareCpu, value, value / bareCpu, goal);
    };
    processor("  at the first frame", "first_frame_cpu_us", 1.3);
    processor("  at the sign-in page", "sign_in_page_cpu_us", 1.5);
    const double dashboardCpu = median(column(appRuns, QStringLiteral("dashboard_cpu_us"))) / 1e3;
    std::printf("%-34s %9.1f ms %9.1f ms %7.2fx   <= 2x + hashing (%.1f ms): %s\n", "  at the painted dashboard",
                bareCpu, dashboardCpu, dashboardCpu / bareCpu, hash.processorMs,
                dashboardCpu <= 2 * bareCpu + hash.processorMs ? "met" : "not met");
    std::printf("%-34s %12s %12s\n", "resident memory", "bare window", "application");
    const double bareRss = median(column(bareRuns, QStringLiteral("first_frame_rss_kb"))) / 1024;
    auto memory = [&](const char *what, const char *key, const char *goal) {
        std::printf("%-34s %9.1f MB %9.1f MB %16s\n", what, bareRss,
                    median(column(appRuns, QString::fromLatin1(key))) / 1024, goal);
    };
    memory("  at the first frame", "first_frame_rss_kb", "");
    memory("  at the sign-in page", "sign_in_page_rss_kb", "");
    memory("  at the painted dashboard", "dashboard_rss_kb", "goal <= 60 MB");
    memory("  after every page", "all_pages_rss_kb", "goal <= 100 MB");
    std::printf("password hashing (scrypt, one sign-in): %.1f ms, processor time %.1f ms\n", hash.wallMs,
                hash.processorMs);
    return 0;
}
