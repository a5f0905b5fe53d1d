// Signing in to the painted dashboard on durable embedded stores of 100,000 and of 1,000
// appointments over two years (each with its private contact): from Enter in the password field
// to the dashboard painted with every tile of today, with the longest gap between the ticks of a
// 5 ms timer on the interface thread meanwhile. Each sign-in runs in a new process, as a start
// of the application does, on a store that has been used before, and on a copy of the store as
// it was right after it was written (the first sign-in after an import). Also SQLite's quick check
// of each store, which the application runs at start-up.
//
// Usage: bench_sign_in [runs] (9 by default). Run offscreen: QT_QPA_PLATFORM=offscreen.

#include "app.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"
#include "platform/default_app.h"
#include "platform/settings/deployment_settings.h"
#include "platform/state/container.h"
#include "platform/sync_wait.h"
#include "providers/owner_providers.h"
#include "screens/dashboard/dashboard_screen.h"
#include "theme/app_theme.h"
#include "theme/font_registration.h"

#include "common/embedded_deployment.h"
#include "common/freeze_probe.h"
#include "common/sample_figures.h"
#include "common/wait_for.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;

namespace {

// The program plays two parts. Started normally, it seeds a store of each size, copies them, and
// launches itself once per sign-in with this flag, the store's path and the number of tiles
// expected today. Started with the flag, it opens that store, signs in through the real page and
// prints one line of four figures, which the parent parses and gathers into medians. The parent
// must fold the write-ahead log into a store before copying it, since only the main file is
// copied. A failed child ends the whole run with exit code 1.
constexpr char kSignInRun[] = "--sign-in";
constexpr int kDefaultRuns = 9;
const QString kEmail = QStringLiteral("owner@bench.velora");
const QString kPassword = QStringLiteral("bench-secret");
const QString kSalonId = QStringLiteral("benchsalon");

// Today's midnight in the form appointment times are stored in: the wall-clock fields as UTC.
qint64 storedMidnight()
{
    // On 15 June in a zone two hours ahead of UTC this is 15 June 00:00 UTC, not 14 June 22:00.
    // Times of day can then be added as plain seconds, and each day is exactly 86,400 seconds
    // long, whatever the local clock changes.
    return QDateTime(QDate::currentDate(), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
}

// The owner, the salon and `count` appointments from two years ago to eight days ahead, written
// in commits of 500 as a client sends them; returns how many fall today.
int seed(const QString &file, int count)
{
    auto sqlite = embedded::SqliteDatabase::open(file);
    embedded::AuthAccounts accounts(sqlite);
    auto backend = embedded::EmbeddedBackend::create(sqlite);
    const QString uid = accounts.createAccount(kEmail, kPassword);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<cloud::Write> writes;
    writes.append(cloud::makeSetWrite(QStringLiteral("users/") + uid,
                                      ValueMap{{QStringLiteral("email"), kEmail},
                                               {QStringLiteral("fullName"), QStringLiteral("Nadia Bench")},
                                               {QStringLiteral("userType"), QStringLiteral("owner")},
                                               {QStringLiteral("createdAt"), Timestamp{now, 0}}}));
    writes.append(cloud::makeSetWrite(QStringLiteral("salons/") + kSalonId,
                                      ValueMap{{QStringLiteral("ownerId"), uid},
                                               {QStringLiteral("name"), QStringLiteral("Salon Bench")},
                                               {QStringLiteral("createdAt"), Timestamp{now - 800 * 86400, 0}}}));
    const qint64 midnight = storedMidnight();
    const qint64 first = midnight - 730 * 86400;
    // 738 days: 730 behind today's midnight and 8 from it on, today included.
    const qint64 span = (midnight + 8 * 86400) - first;
    const QStringList statuses{QStringLiteral("completed"), QStringLiteral("completed"), QStringLiteral("upcoming"),
                               QStringLiteral("cancelled")};
    int today = 0;
    // Appointments advance evenly through the span, and the division followed by the
    // multiplication rounds each down to a whole day. With 1,000 of them, index 989 falls on day
    // 729, yesterday, and index 990 on day 730, today. That leaves 1 appointment today in the
    // small store and 136 in the large one.
    for (int i = 0; i < count; ++i) {
        // Within the opening hours, 9:00 to 19:00.
        const qint64 day = first + (span * i / count) / 86400 * 86400;
        // One of 40 quarter-hour starts, from 9:00 to 18:45. 7919 shares no factor with 40, so 40
        // consecutive indexes use each start once: index 0 is at 9:00, index 1 at 18:45, index 2
        // at 18:30.
        const qint64 at = day + 9 * 3600 + (i * 7919 % 40) * 900;
        // This count travels to the child process, which waits until the list of today has exactly
        // as many rows. A change to the dates above is followed automatically, as the count is
        // taken from the times written.
        if (at >= midnight && at < midnight + 86400)
            ++today;
        const QString path = QStringLiteral("appointments/a%1").arg(i, 6, 10, QLatin1Char('0'));
        // The large store has 10,000 clients with 10 appointments each; the small one has 1,000
        // clients with one each.
        const int client = i % 10'000;
        writes.append(cloud::makeSetWrite(
            path,
            ValueMap{{QStringLiteral("salonId"), kSalonId},
                     {QStringLiteral("clientId"), QStringLiteral("client%1").arg(client)},
                     {QStringLiteral("serviceName"), QStringLiteral("Service %1").arg(i % 30)},
                     {QStringLiteral("price"), qint64(100 + i % 7 * 10)},
                     {QStringLiteral("durationMinutes"), qint64(30)},
                     {QStringLiteral("status"),
                      at >= midnight ? QStringLiteral("upcoming") : statuses.at(i % statuses.size())},
                     {QStringLiteral("assignedMemberName"), QStringLiteral("Membre %1").arg(i % 50)},
                     {QStringLiteral("dateTime"), Timestamp{at, 0}},
                     {QStringLiteral("createdAt"), Timestamp{at - 86400, 0}}}));
        // Each appointment is followed directly by its contact. As two writes come before the
        // first pair and a commit takes an even 500, a pair is never split between commits; an odd
        // number of writes in front would split some.
        writes.append(cloud::makeSetWrite(
            path + QStringLiteral("/private/contact"),
            ValueMap{{QStringLiteral("clientName"), QStringLiteral("Cliente %1").arg(client)},
                     {QStringLiteral("clientPhone"), QStringLiteral("+2126%1").arg(10'000'000 + client)}}));
    }
    // 2 + 2 * count writes: 5 commits for the small store and 401 for the large one, the last of
    // each holding just 2.
    for (qsizetype start = 0; start < writes.size(); start += 500)
        syncWait(backend->commit(writes.mid(start, 500)));
    return today;
}

// The fields stand in the order in which the child prints its figures, and signInProcess() fills
// them by position.
struct SignIn
{
    double ms = 0;
    double gapMs = 0;
    int freezes = 0;
    double initialiseMs = 0; // the cloud services set up, before the window
};

// In a new process: opens the store as the application does, signs in from its sign-in page and
// prints the time to the painted dashboard and the longest gap.
int signInRun(const QString &file, int todayTiles)
{
    QTemporaryDir folder;
    const settings::DeploymentSettings deployment = embeddedDeployment(folder.path(), file);
    QElapsedTimer initialising;
    initialising.start();
    initialiseDefaultApp(deployment);
    const double initialiseMs = initialising.nsecsElapsed() / 1e6;

    // Declared before the window, so it is destroyed after it and outlives the widgets that read
    // from it.
    state::Container container;
    QMainWindow window;
    const QCoro::Task<void> startUp = VeloraDesktopApp::run(window, container);
    VeloraDesktopApp::open(window);
    FontRegistration::startFallbackListing();
    QLineEdit *email = nullptr;
    QLineEdit *password = nullptr;
    // The fields are looked up again at each poll, since the page appears only as the event loop
    // runs. A visible password field means the form can take keys.
    if (!waitFor([&] {
            email = window.findChild<QLineEdit *>(QStringLiteral("loginEmailField"));
            password = window.findChild<QLineEdit *>(QStringLiteral("loginPasswordField"));
            return email && password && password->isVisible();
        })) {
        std::fprintf(stderr, "no sign-in page\n");
        return 1;
    }
    // Lets what remains of opening the page run its course, and the typing also comes before the
    // clock starts, so the figure begins with Enter.
    QTest::qWait(200);
    QTest::keyClicks(email, kEmail);
    QTest::keyClicks(password, kPassword);
    QCoreApplication::processEvents();

    FreezeProbe probe;
    QElapsedTimer timer;
    probe.start();
    timer.start();
    QTest::keyClick(password, Qt::Key_Return);
    // The dashboard does not exist until the sign-in succeeds, so it is searched for at each poll.
    // Both providers must have settled, and the list must also hold the expected number of tiles,
    // since a settled provider alone does not show that the view has its rows.
    const auto painted = [&] {
        auto *dashboard = window.findChild<DashboardScreen *>();
        if (!dashboard || !dashboard->isVisible())
            return false;
        const auto home = container.read(ownerHomeAppointmentsProvider);
        const auto revenue = container.read(ownerCurrentMonthRevenueProvider);
        if (!home.hasValue() || home.isLoading() || !revenue.hasValue() || revenue.isLoading())
            return false;
        const auto *list = dashboard->findChild<QListView *>(QStringLiteral("todayList"));
        return list->isVisible() && list->model()->rowCount() == todayTiles;
    };
    if (!waitFor(painted)) {
        // Looked up again to say how far the sign-in came: no dashboard at all, or one with too
        // few tiles. The parent forwards this error output.
        auto *dashboard = window.findChild<DashboardScreen *>();
        const auto *list = dashboard ? dashboard->findChild<QListView *>(QStringLiteral("todayList")) : nullptr;
        std::fprintf(stderr, "no painted dashboard: %s, %d of %d tiles\n", dashboard ? "shown" : "missing",
                     list ? list->model()->rowCount() : 0, todayTiles);
        return 1;
    }
    window.repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    probe.stop();
    // The format is an agreement with signInProcess(): four fields, single spaces, on the last
    // line of standard output. Nothing may be printed after it.
    std::printf("%.3f %.3f %d %.3f\n", ms, probe.longestMs(), probe.freezes(), initialiseMs);
    return 0;
}

std::optional<SignIn> signInProcess(const QString &file, int todayTiles)
{
    QProcess child;
    // Standard error goes straight through to the terminal, while standard output stays captured
    // for parsing.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kSignInRun), file, QString::number(todayTiles)});
    // The child has three minutes. If the wait fails, returning destroys the QProcess, which kills
    // a child still running.
    if (!child.waitForFinished(180'000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "the sign-in on %s failed (exit %d)\n", qPrintable(file), child.exitCode());
        return std::nullopt;
    }
    // The figures are the last line: the services write lines of their own before it.
    const QByteArray output = child.readAllStandardOutput().trimmed();
    // Trimming has removed the final line break, so the text after the last remaining one is the
    // line of figures. With a single line lastIndexOf() gives -1, and the cut starts at 0. "212.5
    // 31.2 0 48.1" becomes 212.5 ms, a 31.2 ms gap, no freezes and 48.1 ms of set-up.
    const QList<QByteArray> fields = output.mid(output.lastIndexOf('\n') + 1).split(' ');
    if (fields.size() != 4) {
        std::fprintf(stderr, "the sign-in on %s printed %s\n", qPrintable(file), output.constData());
        return std::nullopt;
    }
    return SignIn{fields[0].toDouble(), fields[1].toDouble(), fields[2].toInt(), fields[3].toDouble()};
}

// Copies the main file alone, so whatever is still in the source's write-ahead log would be
// missing from the copy.
bool copyStore(const QString &from, const QString &to)
{
    // QFile::copy() does not overwrite an existing file, so the old target has to go. Its "-wal"
    // and "-shm" files go too, or SQLite would find the log of the previous store beside the new
    // one. Removing a file that is not there does no harm.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(to + suffix);
    return QFile::copy(from, to);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The child part needs exactly the three arguments signInProcess() passes. The font work
    // started in the background is joined before returning, whether the sign-in succeeded or not.
    if (argc == 4 && qstrcmp(argv[1], kSignInRun) == 0) {
        FontRegistration::startInBackground();
        AppTheme::apply(application);
        const int status = signInRun(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt());
        FontRegistration::join();
        return status;
    }
    // At least one run: atoi() gives 0 for text that is not a number, which becomes 1, and the
    // medians then have a sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    QTemporaryDir directory;
    if (!directory.isValid())
        return 1;

    struct Size
    {
        int appointments = 0;
        QString fresh; // as written, never queried
        QString used;
        int today = 0;
        double seedSeconds = 0;
        double fileMb = 0;
        double quickCheckMs = 0;
        QList<double> first, firstGap, later, laterGap, initialise;
        int firstFreezes = 0;
        int laterFreezes = 0;
    };
    std::array<Size, 2> sizes;
    sizes[0].appointments = 1'000;
    sizes[1].appointments = 100'000;
    for (Size &size : sizes) {
        size.fresh = directory.filePath(QStringLiteral("fresh-%1.sqlite").arg(size.appointments));
        size.used = directory.filePath(QStringLiteral("used-%1.sqlite").arg(size.appointments));
        QElapsedTimer timer;
        timer.start();
        size.today = seed(size.fresh, size.appointments);
        size.seedSeconds = timer.nsecsElapsed() / 1e9;
        {
            // Folds the log into the file, as a store closed after its import is.
            auto sqlite = embedded::SqliteDatabase::open(size.fresh);
            // TRUNCATE moves the log into the main file and empties it. Both the file size below
            // and copyStore() look at the main file alone and depend on this.
            sqlite->exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        size.fileMb = double(QFileInfo(size.fresh).size()) / (1024.0 * 1024.0);
        if (!copyStore(size.fresh, size.used)) {
            std::fprintf(stderr, "could not copy %s\n", qPrintable(size.fresh));
            return 1;
        }
        // Its figures are dropped: this sign-in is there so that the store counts as used before
        // the first measured run.
        if (!signInProcess(size.used, size.today))
            return 1;
    }

    const QString run = directory.filePath(QStringLiteral("run.sqlite"));
    for (int i = 0; i < runs; ++i) {
        for (Size &size : sizes) {
            // The same path is written afresh for each size and run, so the first figure comes
            // from a store no sign-in has touched, while `used` is kept from run to run.
            if (!copyStore(size.fresh, run))
                return 1;
            const std::optional<SignIn> first = signInProcess(run, size.today);
            const std::optional<SignIn> later = signInProcess(size.used, size.today);
            if (!first || !later)
                return 1;
            size.first.append(first->ms);
            size.firstGap.append(first->gapMs);
            // Adds 1 for a run with any freeze, however many it had, so the table can print it as
            // a share of the runs, such as 2/9.
            size.firstFreezes += first->freezes > 0;
            size.later.append(later->ms);
            size.laterGap.append(later->gapMs);
            size.initialise.append(later->initialiseMs);
            size.laterFreezes += later->freezes > 0;
        }
    }
    for (Size &size : sizes) {
        QList<double> checks;
        for (int i = 0; i < 3; ++i) {
            // Opened anew for each of the three checks, with the opening left out of the time. Any
            // text returned by the check ends the program.
            auto sqlite = embedded::SqliteDatabase::open(size.used);
            QElapsedTimer timer;
            timer.start();
            if (!sqlite->quickCheck().isEmpty())
                return 1;
            checks.append(timer.nsecsElapsed() / 1e6);
        }
        size.quickCheckMs = median(checks);
    }

    const Size &small = sizes[0];
    const Size &large = sizes[1];
    for (const Size &size : sizes)
        std::printf("seeded %d appointments (%d today) in %.1f s: %.1f MB\n", size.appointments, size.today,
                    size.seedSeconds, size.fileMb);
    std::printf("\n%-44s %10s %10s %7s %8s\n", "sign-in to the painted dashboard", "1,000", "100,000", "ratio", "goal");
    const struct
    {
        const char *what;
        const QList<double> &small;
        const QList<double> &large;
        double goal;
    } lines[] = {
        {"signed in before (ms)", small.later, large.later, 150},
        {"    its longest gap (ms)", small.laterGap, large.laterGap, 50},
        {"first after an import (ms)", small.first, large.first, 150},
        {"    its longest gap (ms)", small.firstGap, large.firstGap, 50},
    };
    for (const auto &line : lines) {
        // The ratio is large store over small, while the goal beside it is for the large store's
        // own figure: 80 ms and 120 ms print 1.50 next to a goal of 150.
        const double a = median(line.small);
        const double b = median(line.large);
        std::printf("%-44s %10.1f %10.1f %7.2f %8.0f\n", line.what, a, b, b / a, line.goal);
    }
    std::printf("%-44s %7d/%-2d %7d/%-2d\n", "runs with a freeze over 100 ms, signed in", small.laterFreezes, runs,
                large.laterFreezes, runs);
    std::printf("%-44s %7d/%-2d %7d/%-2d\n", "runs with a freeze over 100 ms, first", small.firstFreezes, runs,
                large.firstFreezes, runs);
    // These samples come from the sign-ins on the used store alone, and have no goal column.
    std::printf("%-44s %10.1f %10.1f %7.2f\n", "start-up before the window (ms)", median(small.initialise),
                median(large.initialise), median(large.initialise) / median(small.initialise));
    std::printf("%-44s %10.1f %10.1f %7.2f\n", "SQLite's quick check of the store (ms)", small.quickCheckMs,
                large.quickCheckMs, large.quickCheckMs / small.quickCheckMs);
    std::printf("\nmedians of %d runs, each in a new process, the sizes interleaved; the goals are those of\n"
                "the larger store.\n",
                runs);
    return 0;
}
