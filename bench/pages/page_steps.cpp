/*
 * Signs in to the application and walks its main window through a fixed tour, timing each step
 * from the click or key to the last painted frame. runSteps prepares the application and hands the
 * window to Steps, whose run() chains the steps with &&, so the first failure ends the tour and
 * the exit status becomes 1. A timed step goes through take(): settle() waits for idleness, the
 * action fires, waitPainted() finds the last frame, and a line is printed. Order matters, since
 * choose, searchKey and openChat act on a page already open.
 */
#include "page_steps.h"

#include "common/embedded_deployment.h"
#include "common/frame_clock.h"
#include "common/freeze_probe.h"
#include "common/sample_figures.h"

#include "app.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/default_app.h"
#include "platform/state/container.h"
#include "screens/messages/chat_row.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/messages_screen.h"
#include "screens/shell/desktop_shell.h"
#include "screens/shell/sidebar.h"
#include "services/locale_service.h"
#include "theme/app_theme.h"
#include "theme/font_registration.h"
#include "utils/released_memory.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// A step is over once nothing has been painted for this long: its last frame came before.
constexpr qint64 kQuietMs = 600;
// Bounds settle() and waitPainted() separately, so one step can wait about 60 s in all before it
// fails.
constexpr int kStepTimeoutMs = 30'000;

// The values index the shell's pages and kPageNames, and number the sidebar entries' object names,
// so the order must stay in line with all three.
enum Page {
    kDashboard = 0,
    kAgenda,
    kAppointments,
    kSalon,
    kServices,
    kTeam,
    kClients,
    kFinances,
    kStock,
    kPromotions,
    kShop,
    kMessages,
    kStatistics,
    kSettings,
    kPayments
};

const char *const kPageNames[] = {"dashboard", "agenda",   "appointments", "salon profile", "services and packs",
                                  "team",      "clients",  "finances",     "stock",         "promotions",
                                  "shop",      "messages", "statistics",   "settings",      "card payments"};

template<typename T>
T *shown(const QWidget *root, const QString &name)
{
    // The search is recursive and also returns hidden widgets, hence the visibility test; the
    // first visible match wins and null means there is none.
    for (T *widget : root->findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

QAbstractButton *buttonWithText(const QWidget *root, const QString &text)
{
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && button->text() == text)
            return button;
    }
    return nullptr;
}

class Steps
{
public:
    Steps(FrameClock &clock, QMainWindow &window) : m_clock(clock), m_window(window) {}

    bool run(const QString &email, const QString &password)
    {
        QLineEdit *emailField = nullptr;
        QLineEdit *passwordField = nullptr;
        // The predicate looks both fields up again on each pass. No event runs between its last
        // call and settle()'s return, so the pointers are still valid for the typing below.
        if (!settle([&] {
                emailField = shown<QLineEdit>(&m_window, QStringLiteral("loginEmailField"));
                passwordField = shown<QLineEdit>(&m_window, QStringLiteral("loginPasswordField"));
                return emailField && passwordField;
            }))
            return fail("no sign-in page");
        // Typing is left out of the figures: the settle() inside take() absorbs its repaints
        // before the Return key is timed.
        QTest::keyClicks(emailField, email);
        QTest::keyClicks(passwordField, password);
        if (!take(
                "sign-in to the painted dashboard", [&] { QTest::keyClick(passwordField, Qt::Key_Return); },
                [&] { return pageShown(kDashboard); }))
            return false;

        // The keystroke search must follow the "Dernière année" choice, because it runs over the
        // appointments that choice leaves in the page.
        return open(kAgenda) && open(kAppointments)
            && choose(kAppointments, QStringLiteral("Dernière année"), "appointments \"Dernière année\"") && searchKey()
            && open(kSalon) && open(kServices) && open(kTeam) && open(kClients)
            && choose(kClients, QStringLiteral("Tous"), "clients \"Tous\"") && open(kFinances) && open(kStock)
            && open(kPromotions) && open(kShop) && open(kMessages) && openChat() && open(kStatistics)
            && choose(kStatistics, QStringLiteral("1 an"), "statistics \"1 an\"") && open(kSettings) && open(kPayments)
            && open(kDashboard, "back to the dashboard");
    }

private:
    DesktopShell *shell() const { return shown<DesktopShell>(&m_window, QStringLiteral("desktopShell")); }

    bool pageShown(int index) const
    {
        // The shell is absent before sign-in and a page may not exist yet, so both are tested
        // before visibility is asked for.
        DesktopShell *s = shell();
        return s && s->selectedIndex() == index && s->page(index) && s->page(index)->isVisible();
    }

    bool open(int index, const char *step = nullptr)
    {
        DesktopShell *s = shell();
        // Settings and payments have entries with names of their own; the others are numbered, so
        // kClients looks for "sidebarEntry6".
        const QString name = index == kSettings ? QStringLiteral("sidebarSettings")
            : index == kPayments                ? QStringLiteral("sidebarPayments")
                                                : QStringLiteral("sidebarEntry%1").arg(index);
        auto *entry = s ? s->sidebar()->findChild<QAbstractButton *>(name) : nullptr;
        if (!entry)
            return fail("no sidebar entry " + name.toStdString());
        const std::string label = step ? step : std::string("open ") + kPageNames[index];
        return take(
            label.c_str(), [entry] { QTest::mouseClick(entry, Qt::LeftButton); },
            [this, index] { return pageShown(index); });
    }

    // Needs the page at `index` to be open already: the shell is used without a null test, and
    // buttonWithText skips hidden buttons. With a condition that holds at once, the step ends on
    // painting alone, so a click that repaints nothing times out.
    bool choose(int index, const QString &text, const char *step)
    {
        QAbstractButton *chip = buttonWithText(shell()->page(index), text);
        if (!chip)
            return fail(std::string("no button ") + text.toStdString());
        return take(
            step, [chip] { QTest::mouseClick(chip, Qt::LeftButton); }, [] { return true; });
    }

    // One key of a search in an empty field, over the period chosen before.
    bool searchKey()
    {
        auto *search = shell()->page(kAppointments)->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch"));
        if (!search)
            return fail("no appointments search");
        const bool taken = take(
            "appointments search keystroke", [search] { QTest::keyClick(search, Qt::Key_5); }, [] { return true; });
        // Empties the field again whether or not the step succeeded; the next step's settle()
        // waits out the repaint this causes.
        search->clear();
        return taken;
    }

    bool openChat()
    {
        auto *screen = static_cast<MessagesScreen *>(shell()->page(kMessages));
        auto *list = screen->findChild<QListView *>(QStringLiteral("conversationList"));
        if (!list || list->model()->rowCount() == 0)
            return fail("no conversation");
        // visualRect gives viewport coordinates, which is why the click goes to the viewport and
        // not to the list.
        const QPoint row = list->visualRect(list->model()->index(0, 0)).center();
        // The chat counts as open from 50 rows on, so the step does not require all 500 messages
        // in the model.
        return take(
            "open the chat of 500 messages",
            [list, row] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row); },
            [screen] { return screen->chatView() && screen->chatView()->model()->rowCount() >= 50; });
    }

    // Acts, then waits for the last frame; prints the step's line.
    bool take(const char *step, const std::function<void()> &act, const std::function<bool()> &ready)
    {
        if (!settle([] { return true; }))
            return fail(std::string("never idle before ") + step);
        FreezeProbe probe;
        probe.start();
        // Read before the action, so the time spent inside the click or key handler itself is
        // counted.
        const qint64 start = m_clock.nowNs();
        act();
        const bool painted = waitPainted(start, ready);
        probe.stop();
        if (!painted)
            return fail(std::string("no painted end for ") + step);
        // The quiet wait is not in the first figure: with a click at 1000 ms, a last frame at 1240
        // ms and the end noticed at 1840 ms, it prints 240.00. Tabs separate the fields because
        // step names contain spaces.
        std::printf("@step\t%s\t%.2f\t%.2f\t%.1f\n", step, double(m_clock.lastFrameNs() - start) / 1e6,
                    probe.longestMs(), residentMegabytes());
        std::fflush(stdout);
        return true;
    }

    bool waitPainted(qint64 start, const std::function<bool()> &ready)
    {
        const QDeadlineTimer deadline(kStepTimeoutMs);
        while (!deadline.hasExpired()) {
            // Without the first test, a frame painted before the action would already look quiet
            // and end the step at once.
            const bool quiet =
                m_clock.lastFrameNs() > start && m_clock.nowNs() - m_clock.lastFrameNs() >= kQuietMs * 1'000'000;
            // Quiet without `ready` is a pause in the middle of the step; the wait goes on, and a
            // later frame starts the quiet period again.
            if (quiet && ready())
                return true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            // processEvents leaves deferred deletions alone when no event loop is running, so
            // widgets released with deleteLater would pile up and count in the memory figure.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return false;
    }

    // Waits, unmeasured, until `ready` holds and the interface thread has been idle for a while:
    // nothing painted, and no tick of a 5 ms timer late, so that a step does not pay for work an
    // earlier one left running.
    bool settle(const std::function<bool()> &ready)
    {
        constexpr qint64 kLateNs = 20'000'000;
        qint64 lastTick = m_clock.nowNs();
        // Starting from now makes each call last at least 600 ms, even when the window has long
        // been idle.
        qint64 lastBusy = lastTick;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = m_clock.nowNs();
            // A tick 35 ms after the previous one means that something held the thread, so the
            // idle period restarts even though nothing was painted.
            if (now - lastTick > kLateNs)
                lastBusy = now;
            lastTick = now;
        });
        // The ticks also wake the blocking processEvents below, so the deadline is checked even
        // when nothing else happens.
        tick.start(5);
        const QDeadlineTimer deadline(kStepTimeoutMs);
        while (!deadline.hasExpired()) {
            const qint64 now = m_clock.nowNs();
            const qint64 idleSince = std::max(lastBusy, m_clock.lastFrameNs());
            if (ready() && now - idleSince >= kQuietMs * 1'000'000)
                return true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return false;
    }

    // Returns false so that callers can report and leave in one statement. The message goes to
    // stderr because stdout carries the "@step" lines that the parent process reads.
    static bool fail(const std::string &why)
    {
        std::fprintf(stderr, "bench_pages: %s\n", why.c_str());
        return false;
    }

    FrameClock &m_clock;
    QMainWindow &m_window;
};

} // namespace

int runSteps(int &argc, char **argv, const QString &databaseFile, const QString &email, const QString &password)
{
    mapLargeBlocksApart();
    FrameClock application(argc, argv);
    // The default QSettings finds its store from these two names, so they must be set before the
    // language is written.
    QApplication::setApplicationName(QStringLiteral("Velora Desktop"));
    QApplication::setOrganizationName(QStringLiteral("Velora"));
    // Preferences live in the folder the bench gives; the texts looked for are the French ones.
    QSettings().setValue(LocaleService::preferenceKey, QStringLiteral("fr"));
    // A blinking text cursor would paint a frame every half second for ever.
    QApplication::setCursorFlashTime(0);
    FontRegistration::startInBackground();
    AppTheme::apply(application);

    // Locals are destroyed in reverse order, so the window and its child widgets go before the
    // container they were given.
    state::Container container;
    QMainWindow window;
    // Start-up's own set-up, with the session kept in memory: no desktop keyring runs here, and
    // its failure would add a retry to every sign-in.
    const QTemporaryDir deploymentFolder;
    initialiseDefaultApp(embeddedDeployment(deploymentFolder.path(), databaseFile),
                         std::make_shared<auth::MemoryCredentialStore>());
    // Not awaited: this function runs no exec(), so what remains of start-up advances while Steps
    // processes events.
    const QCoro::Task<void> startUp = VeloraDesktopApp::run(window, container);
    VeloraDesktopApp::open(window);
    FontRegistration::startFallbackListing();
    const bool done = Steps(application, window).run(email, password);
    // Reached after a failed tour as well, since the result is stored first and not returned
    // directly.
    FontRegistration::join();
    return done ? 0 : 1;
}
