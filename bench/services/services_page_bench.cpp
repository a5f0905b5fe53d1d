// The services page's first visit, in the main window signed in to the demo salon on the
// embedded backend (ten services and a client-only one, two packs, four members, a month of
// appointments): from the page request to the last frame painted, and the longest gap of a 5 ms
// timer meanwhile (the window frozen). Each run is a process of its own, as an owner's session:
// it signs in, passes the agenda, the appointments and the salon profile, then opens the page.
// Medians of the runs.
//
// Usage: bench_services_page [runs] (10 by default).
#include "common/frame_clock.h"
#include "common/freeze_probe.h"
#include "common/sample_figures.h"

#include "app.h"
#include "platform/auth/auth.h"
#include "platform/state/cells.h"
#include "providers/desktop_nav_provider.h"
#include "screens/shell/desktop_shell.h"
#include "shell/shell_fixture.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int kRuns = 10;
constexpr int kServicesPage = 4;
constexpr double kOpenGoalMs = 150;
constexpr double kFreezeGoalMs = 50;
// The page is done once nothing has been painted for this long.
constexpr qint64 kQuietMs = 300;

void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void waitQuiet(const FrameClock &clock)
{
    waitFor([&] { return clock.nowNs() - std::max(clock.lastFrameNs(), qint64(0)) >= kQuietMs * 1'000'000; });
}

// One measured visit; prints its time and freeze on one line.
int runOnce(int &argc, char **argv)
{
    FrameClock app(argc, argv);
    AppTheme::apply(app);
    ShellFixture::start();

    state::Container container;
    QMainWindow window;
    window.setCentralWidget(new VeloraDesktopApp(container));
    window.resize(1280, 800);
    window.show();
    waitFor([&] { return shownChild<QWidget>(&window, QStringLiteral("loginScreen")) != nullptr; });
    typeSignIn(&window, ShellFixture::kDemoEmail, ShellFixture::kPassword);
    waitFor([&] { return shownChild<DesktopShell>(&window, QStringLiteral("desktopShell")) != nullptr; });
    waitQuiet(app);
    // The pages an owner passes on the way, as the pages bench does.
    for (int page : {1, 2, 3}) {
        container.set(desktopNavProvider, page);
        waitQuiet(app);
    }

    FreezeProbe probe;
    probe.start();
    const qint64 start = app.nowNs();
    container.set(desktopNavProvider, kServicesPage);
    waitFor(
        [&] { return app.lastFrameNs() > start && shownChild<QWidget>(&window, QStringLiteral("servicesScroll")); });
    waitQuiet(app);
    probe.stop();
    std::printf("@figures %.2f %.2f\n", double(app.lastFrameNs() - start) / 1e6, probe.longestMs());
    if (auth::Auth::instance().currentUser())
        test::await(auth::Auth::instance().signOut());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 2 && std::strcmp(argv[1], "--run") == 0)
        return runOnce(argc, argv);
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kRuns;
    QList<double> openMs, freezeMs;
    for (int run = 0; run < runs; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run")});
        if (!child.waitForFinished(120'000) || child.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed\n", run);
            return 1;
        }
        const QByteArray output = child.readAllStandardOutput();
        const QList<QByteArray> figures = output.mid(output.indexOf("@figures ")).trimmed().split(' ');
        openMs.append(figures.value(1).toDouble());
        freezeMs.append(figures.value(2).toDouble());
    }

    std::printf("Services page, first visit in the main window signed in to the demo salon, embedded backend, "
                "median of %d runs\n\n",
                runs);
    std::printf("| step | median ms | worst ms | goal ms |\n|---|---:|---:|---:|\n");
    const auto worst = [](const QList<double> &samples) { return *std::max_element(samples.begin(), samples.end()); };
    std::printf("| page request to last painted frame | %.1f | %.1f | %.0f |\n", median(openMs), worst(openMs),
                kOpenGoalMs);
    std::printf("| longest freeze meanwhile | %.1f | %.1f | %.0f |\n", median(freezeMs), worst(freezeMs),
                kFreezeGoalMs);
    return 0;
}
