// The card-payment page over the deployment's own callable functions: the embedded backend's,
// which refuse card payments, or, with VELORA_TEST_BACKEND=firebase, the doubles served by the
// Functions emulator.
#include "dashboard/dashboard_fixture.h"
#include "firebase_services/test_backend.h"
#include "stripe_connect/stripe_connect_test_support.h"

#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/functions/functions.h"
#include "platform/settings/url_launcher.h"
#include "screens/stripe_connect/stripe_connect_screen.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

// Each test first calls the function directly and keeps its refusal, then expects the page to show
// that same text. No wording is fixed here, so the tests hold for whichever backend
// testFunctions() supplies, as long as it refuses with "failed-precondition" and a message.
class StripeConnectCallablesTest : public QObject
{
    Q_OBJECT

private:
    // The failure of a direct call, as the page must report it.
    std::exception_ptr directFailure(const QString &name)
    {
        // A call that succeeds falls through to the null pointer below, which the callers'
        // QVERIFY(failure) turns into a test failure.
        try {
            test::await(functions::Functions::instance().call(name));
        } catch (...) {
            return std::current_exception();
        }
        return {};
    }

    // The salon gets both coordinates, because without them the page would show the address form
    // in place of the card-payment part. m_container must be set already, as init() does.
    StripeConnectScreen *open()
    {
        m_salonId = m_fixture->signInOwner({{QStringLiteral("latitude"), 33.59}, {QStringLiteral("longitude"), -7.63}});
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(1100, 800);
        auto *screen = new StripeConnectScreen(*m_container);
        m_window->setCentralWidget(screen);
        m_window->show();
        return screen;
    }

    std::unique_ptr<DashboardFixture> m_fixture;
    std::shared_ptr<embedded::SqliteDatabase> m_database;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
    // Counts over the whole run, since init() doesn't reset it.
    int m_opened = 0;
    QString m_salonId;

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrent(nullptr);
        m_fixture = std::make_unique<DashboardFixture>();
        m_database = embedded::SqliteDatabase::open(QStringLiteral(":memory:"));
        functions::Functions::setDefaultBackend(
            firebase_services::testFunctions(m_database, [] { return QDateTime::currentDateTimeUtc(); }));
        // Replaces the real launcher, so no browser starts; returning true reports the link as
        // opened.
        settings::UrlLauncher::setOpener([this](const QUrl &) {
            ++m_opened;
            return true;
        });
    }

    void init() { m_container = std::make_unique<state::Container>(); }

    // The screen was built on *m_container, so the window that owns it has to go before the
    // container does.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // The direct call runs before sign-in and the page's call after it, and both must get the same
    // refusal. The page shows it as an error, with no prefix, and leaves the button ready for
    // another try.
    void onboardingSaysWhyCardPaymentsAreOff()
    {
        const std::exception_ptr failure = directFailure(QStringLiteral("createConnectOnboardingLink"));
        QVERIFY(failure);
        QString expected;
        try {
            std::rethrow_exception(failure);
        } catch (const functions::FunctionError &error) {
            QCOMPARE(error.code(), QStringLiteral("failed-precondition"));
            expected = error.message();
        }
        QVERIFY(!expected.isEmpty());

        StripeConnectScreen *screen = open();
        QTRY_VERIFY(shown(screen, QStringLiteral("connectStripeButton")));
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("connectStripeButton")), Qt::LeftButton);
        // The call goes to a working backend rather than a scripted one, so the wait may last
        // longer than the five seconds QTRY_VERIFY allows by default.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), 30000);
        QCOMPARE(shownMessageText(m_window.get()), expected);
        QCOMPARE(shownMessage(m_window.get())->kind(), ui::MessageKind::Error);
        // A refused link must not open anything.
        QCOMPARE(m_opened, 0);
        QVERIFY(screen->findChild<QPushButton *>(QStringLiteral("connectStripeButton"))->isEnabled());
    }

    // Unlike onboarding, a failed refresh puts "Erreur: " in front of the function's message.
    void refreshReportsTheRefusal()
    {
        const std::exception_ptr failure = directFailure(QStringLiteral("getConnectAccountStatus"));
        QVERIFY(failure);
        QString refusal;
        try {
            std::rethrow_exception(failure);
        } catch (const functions::FunctionError &error) {
            QCOMPARE(error.code(), QStringLiteral("failed-precondition"));
            refusal = error.message();
        }
        QVERIFY(!refusal.isEmpty());
        StripeConnectScreen *screen = open();
        // The refresh button appears only once the salon has an account. Writing one while the
        // page is open is enough, since the page follows the document.
        m_fixture->backend().patch(QStringLiteral("salons/") + m_salonId,
                                   {{QStringLiteral("stripeConnect"), cloud::ValueMap{{"accountId", "acct_1"}}}});
        QTRY_VERIFY(shown(screen, QStringLiteral("connectRefreshButton")));
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("connectRefreshButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), 30000);
        // The function's refusal is written for the owner: she reads it as it is.
        QCOMPARE(shownMessageText(m_window.get()), QStringLiteral("Erreur: ") + refusal);
    }
};

QTEST_MAIN(StripeConnectCallablesTest)
#include "stripe_connect_callables_test.moc"
