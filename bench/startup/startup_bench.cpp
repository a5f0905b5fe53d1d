// Measures the application's start-up as main() runs it, on a fresh database holding the demo
// salon: time to the first painted window (the sign-in page), time from the sign-in to the
// painted dashboard, and the peak resident memory once every page has been opened.

#include "app.h"
#include "platform/default_app.h"
#include "platform/settings/deployment_settings.h"
#include "platform/state/cells.h"
#include "providers/desktop_nav_provider.h"
#include "screens/shell/desktop_shell.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

namespace {

const QString kEmail = QStringLiteral("demo@velora.app");
const QString kPassword = QStringLiteral("bench-secret");

// Calls back on the first paint of a widget of the given class after arm().
class PaintWatch : public QObject
{
public:
    std::function<void(QObject *)> onPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && onPaint)
            onPaint(watched);
        return QObject::eventFilter(watched, event);
    }
};

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

template<typename T>
T *shown(QWidget *root, const QString &name)
{
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("velora.sqlite"));
    const QString seed = QStringLiteral("printf '%1\\n' | '%2' --db '%3' seed-demo > /dev/null")
                             .arg(kPassword, QStringLiteral(VELORA_CLOUD_TOOL), database);
    if (std::system(seed.toLocal8Bit().constData()) != 0) {
        std::fprintf(stderr, "could not seed the demo salon\n");
        return 1;
    }
    const QString settingsFile = dir.filePath(QStringLiteral("velora-deployment.json"));
    {
        QFile json(settingsFile);
        json.open(QIODevice::WriteOnly);
        json.write(QJsonDocument(QJsonObject{{QStringLiteral("databaseFile"), database}}).toJson());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const long seededKb = peakResidentKb();

    // From here on, what main() does.
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setApplicationName(QStringLiteral("Velora Desktop Bench"));
    QApplication::setOrganizationName(QStringLiteral("Velora"));
    AppTheme::apply(application);
    initialiseDefaultApp(settings::DeploymentSettings::loadFile(settingsFile));
    state::Container container;
    QMainWindow window;

    qint64 firstPaintMs = -1;
    PaintWatch watch;
    watch.onPaint = [&](QObject *) {
        if (firstPaintMs < 0)
            firstPaintMs = clock.elapsed();
    };
    window.installEventFilter(&watch);
    const QCoro::Task<void> startUp = VeloraDesktopApp::run(window, container);
    if (!waitFor([&] { return firstPaintMs >= 0; }, 30000)) {
        std::fprintf(stderr, "the window was never painted\n");
        return 1;
    }
    if (!waitFor([&] { return shown<QLineEdit>(&window, QStringLiteral("loginEmailField")) != nullptr; }, 30000)) {
        std::fprintf(stderr, "the sign-in page never showed\n");
        return 1;
    }
    const qint64 signInPageMs = clock.elapsed();

    auto *email = shown<QLineEdit>(&window, QStringLiteral("loginEmailField"));
    auto *password = shown<QLineEdit>(&window, QStringLiteral("loginPasswordField"));
    email->setText(kEmail);
    password->setText(kPassword);
    QElapsedTimer signIn;
    signIn.start();
    QTest::keyClick(password, Qt::Key_Return);
    DesktopShell *shell = nullptr;
    if (!waitFor([&] { return (shell = shown<DesktopShell>(&window, QStringLiteral("desktopShell"))) != nullptr; },
                 30000)) {
        std::fprintf(stderr, "the main window never showed\n");
        return 1;
    }
    qint64 dashboardPaintMs = -1;
    watch.onPaint = [&](QObject *) {
        if (dashboardPaintMs < 0)
            dashboardPaintMs = signIn.elapsed();
    };
    shell->page(0)->installEventFilter(&watch);
    shell->page(0)->update();
    waitFor([&] { return dashboardPaintMs >= 0; }, 30000);
    // The live queries of the dashboard deliver their first snapshots.
    QTest::qWait(1000);
    const long dashboardKb = peakResidentKb();

    for (int index = 1; index < DesktopShell::kPageCount; ++index) {
        container.set(desktopNavProvider, index);
        QTest::qWait(200);
    }
    QTest::qWait(500);
    const long allPagesKb = peakResidentKb();

    std::printf("start-up to the first painted window: %lld ms\n", qlonglong(firstPaintMs));
    std::printf("start-up to the sign-in page:         %lld ms\n", qlonglong(signInPageMs));
    std::printf("sign-in to the painted dashboard:     %lld ms\n", qlonglong(dashboardPaintMs));
    std::printf("peak resident memory: %ld KiB before start-up, %ld KiB on the dashboard, %ld KiB after all 15 pages\n",
                seededKb, dashboardKb, allPagesKb);
    return 0;
}
