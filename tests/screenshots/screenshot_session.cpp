/*
 * Runs the whole application in a window with its own state container, signs in the demo account
 * and writes pictures of the window as PNG files. A session starts at the login screen and ends in
 * the shell, after which a test alternates showPage and save. The signed-in user is shared by the
 * whole process, so a session signs out when it ends and the next one can start from the login
 * screen again.
 */
#include "screenshots/screenshot_session.h"

#include "app.h"
#include "platform/auth/auth.h"
#include "platform/state/cells.h"
#include "providers/desktop_nav_provider.h"
#include "providers/locale_provider.h"
#include "screens/shell/desktop_shell.h"
#include "shell/shell_fixture.h"
#include "support/await_task.h"

#include <QDir>
#include <QTest>

ScreenshotSession::ScreenshotSession(const QString &language, QSize windowSize)
    : m_container(std::make_unique<state::Container>()), m_window(std::make_unique<QMainWindow>()), m_language(language)
{
    ShellFixture::start();
    // Set before the application is built, so that even the login screen appears in the right
    // language.
    m_container->read(localeProvider.notifier())->setLocale(language);
    m_window->setCentralWidget(new VeloraDesktopApp(*m_container));
    m_window->resize(windowSize);
    m_window->show();
    QTRY_VERIFY_WITH_TIMEOUT(shownChild<QWidget>(m_window.get(), QStringLiteral("loginScreen")), 15000);
    typeSignIn(m_window.get(), ShellFixture::kDemoEmail, ShellFixture::kPassword);
    QTRY_VERIFY_WITH_TIMEOUT(shell(), 15000);
}

ScreenshotSession::~ScreenshotSession()
{
    // The window goes first because the application inside it holds a reference to the container.
    m_window.reset();
    m_container.reset();
    if (auth::Auth::instance().currentUser())
        test::await(auth::Auth::instance().signOut());
}

DesktopShell *ScreenshotSession::shell() const
{
    return shownChild<DesktopShell>(m_window.get(), QStringLiteral("desktopShell"));
}

void ScreenshotSession::showPage(int index)
{
    // Navigates through the provider instead of a click, then waits for the shell to follow and
    // for the page to load and settle.
    m_container->set(desktopNavProvider, index);
    QTRY_COMPARE(shell()->selectedIndex(), index);
    QTest::qWait(800);
}

void ScreenshotSession::save(const QString &name)
{
    QTest::qWait(400);
    const QString folder = QStringLiteral(VELORA_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QSize size = m_window->size();
    // The size is the window's actual one, giving for example clients_app_fr_1280x800.png.
    const QString file = QDir(folder).filePath(
        QStringLiteral("%1_%2_%3x%4.png").arg(name, m_language).arg(size.width()).arg(size.height()));
    QVERIFY2(m_window->grab().save(file), qPrintable(file));
}

// Two languages and two sizes make four rows, such as fr_1280x800 and ar_1024x700.
void ScreenshotSession::addVariants()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("windowSize");
    for (const char *language : {"fr", "ar"}) {
        for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
            QTest::addRow("%s_%dx%d", language, size.width(), size.height()) << QString::fromLatin1(language) << size;
        }
    }
}
