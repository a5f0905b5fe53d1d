// Renders the sign-in page, the forced-update page and every page of the main window with the
// demo salon, in French and in Arabic, to PNG files for a person to look at.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "app.h"
#include "platform/auth/auth.h"
#include "platform/cloud/database.h"
#include "platform/state/cells.h"
#include "providers/desktop_nav_provider.h"
#include "providers/locale_provider.h"
#include "screens/login/login_screen.h"
#include "screens/shell/desktop_shell.h"
#include "support/await_task.h"

#include <QAbstractButton>
#include <QDir>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Indexed by page number, so the order must follow the shell's own page order: entry 13 is
// "settings", the number the settings pictures pass to showPage(). A name too many does not
// compile, but one too few leaves a null pointer at the end.
const char *const kPageNames[DesktopShell::kPageCount] = {
    "dashboard", "agenda",     "appointments", "salon",    "services",   "team",     "clients",  "finances",
    "inventory", "promotions", "boutique",     "messages", "statistics", "settings", "payments",
};

// The app without a signed-in session, for pages that come before the main window. Members are
// destroyed in reverse order, so the window goes first, taking the app with it, while the
// container that the app was built on still exists.
struct Run
{
    state::Container container;
    QMainWindow window;
    VeloraDesktopApp *app;

    explicit Run(const QString &language)
    {
        // Set before the app is built, so its first texts and layout direction are already those
        // of the language.
        container.read(localeProvider.notifier())->setLocale(language);
        app = new VeloraDesktopApp(container);
        // The window takes ownership of its central widget, so app is never deleted here.
        window.setCentralWidget(app);
        window.resize(1280, 800);
        window.show();
    }
};

// Writes one PNG under exactly the given name, so callers add the language themselves. A failed
// check returns from this helper alone: the test is marked as failed, but its caller carries on.
void save(QWidget &window, const QString &name)
{
    // Lets pending layouts, image loads and live queries settle before the picture.
    QTest::qWait(400);
    const QString file = QDir(QStringLiteral(VELORA_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png"));
    QVERIFY2(window.grab().save(file), qPrintable(file));
}

void languages()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("fr") << QStringLiteral("fr");
    QTest::newRow("ar") << QStringLiteral("ar");
}

} // namespace

class ShellScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before any test function, since they all build the app on what the fixture starts.
        ShellFixture::start();
        QDir().mkpath(QStringLiteral(VELORA_SCREENSHOT_DIR));
    }

    void cleanup()
    {
        // Runs after each row as well as each function. A user still signed in would keep the next
        // row from reaching the sign-in page, and a leftover config/app would carry the minimum
        // version of forcedUpdate() into it.
        if (auth::Auth::instance().currentUser())
            test::await(auth::Auth::instance().signOut());
        test::await(cloud::Database::instance().doc(QStringLiteral("config/app")).remove());
    }

    void signIn_data() { languages(); }

    void signIn()
    {
        QFETCH(QString, language);
        Run run(language);
        QTRY_VERIFY(shownChild<LoginScreen>(&run.window, QStringLiteral("loginScreen")));
        save(run.window, QStringLiteral("login_") + language);

        QTest::mouseClick(shownChild<QPushButton>(&run.window, QStringLiteral("loginCreateAccountButton")),
                          Qt::LeftButton);
        QTRY_VERIFY(shownChild<QWidget>(&run.window, QStringLiteral("createAccountInfoDialog")));
        save(run.window, QStringLiteral("login_info_") + language);
        QTest::mouseClick(shownChild<QPushButton>(&run.window, QStringLiteral("createAccountInfoOkButton")),
                          Qt::LeftButton);

        // A wrong password on a known account brings up the page's error text. The answer takes a
        // sign-in attempt, hence the longer limit of 15 seconds.
        typeSignIn(&run.window, ShellFixture::kDemoEmail, QStringLiteral("not-the-password"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !shownChild<LoginScreen>(&run.window, QStringLiteral("loginScreen"))->errorText().isEmpty(), 15000);
        save(run.window, QStringLiteral("login_error_") + language);
    }

    // Every page inside the main window, then the sign-out confirmation.
    void pages_data() { ScreenshotSession::addVariants(); }

    void pages()
    {
        SCREENSHOT_SESSION(session);
        // Gives the freshly signed-in window time to load its data before the first page is
        // pictured.
        QTest::qWait(1500);
        for (int index = 0; index < DesktopShell::kPageCount; ++index) {
            session.showPage(index);
            // The index is padded to two digits so that files sort in page order: index 3 gives
            // "page_03_salon".
            session.save(
                QStringLiteral("page_%1_%2").arg(index, 2, 10, QLatin1Char('0')).arg(QLatin1String(kPageNames[index])));
            if (index == 0) {
                // Today's appointments and the week, below the fold.
                auto *scroll = shownChild<QScrollArea>(&session.window(), QStringLiteral("dashboardScroll"));
                QVERIFY(scroll);
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                session.save(QStringLiteral("page_00_dashboard_today"));
                // Back to the top, so the page is left as it was found.
                scroll->verticalScrollBar()->setValue(0);
            }
        }
        QTest::mouseClick(shownChild<QAbstractButton>(&session.window(), QStringLiteral("sidebarSignOut")),
                          Qt::LeftButton);
        QTRY_VERIFY(shownChild<QPushButton>(&session.window(), QStringLiteral("logoutConfirmButton")));
        session.save(QStringLiteral("logout_dialog"));
    }

    void forcedUpdate_data() { languages(); }

    void forcedUpdate()
    {
        QFETCH(QString, language);
        // Stored before the app is built, so the requirement is already there when it starts.
        // cleanup() removes it again.
        test::await(cloud::Database::instance()
                        .doc(QStringLiteral("config/app"))
                        .set({{QStringLiteral("minDesktopVersion"), QStringLiteral("99.0.0")}}));
        Run run(language);
        QTRY_VERIFY(shownChild<QWidget>(&run.window, QStringLiteral("forceUpdateScreen")));
        save(run.window, QStringLiteral("force_update_") + language);
    }
};

QTEST_MAIN(ShellScreenshots)
#include "shell_screenshots.moc"
