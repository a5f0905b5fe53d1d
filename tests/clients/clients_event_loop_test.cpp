// The clients page of a salon with 10,000 client summaries, in a store kept in a file as the
// application keeps it, keeps the interface thread answering: opening it, showing every period and typing in its search
// each leave the event loop a turn within 50 ms of the thread's own processor time.
#include "providers/provider_fixture.h"

#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "screens/clients/client_table_model.h"
#include "screens/clients/clients_screen.h"
#include "support/await_task.h"
#include "support/busy_probe.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QTest>

namespace {

constexpr int kSummaries = 10000;
// Numbers 0, 10, 20 and so on are walk-ins: 1,000 of the 10,000, which leaves 9,000 rows for the
// app tab.
constexpr int kWalkInEvery = 10;
constexpr double kLongestBusyMs = 50;

// written runs across both loops: the inner one fills a batch up to the limit of writes it may
// hold, the outer one opens the next batch, and the last may be smaller. Each commit is awaited
// before another batch starts.
void seedSummaries(ProviderFixture &backend, const QString &salonId)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int written = 0; written < kSummaries;) {
        cloud::WriteBatch batch = backend.database().batch();
        for (int i = 0; i < cloud::WriteBatch::kMaxWrites && written < kSummaries; ++i, ++written) {
            // Document 42 becomes "Cliente 42" with phone +212610000042, last seen 42 days ago.
            // Visits lie at most 119 days back, so the page's first period and the one for all
            // clients list the same rows.
            batch.set(backend.database().doc(QStringLiteral("salons/%1/clientSummaries/c%2").arg(salonId).arg(written)),
                      {{QStringLiteral("type"),
                        written % kWalkInEvery == 0 ? QStringLiteral("walk-in") : QStringLiteral("registered")},
                       {QStringLiteral("clientName"), QStringLiteral("Cliente %1").arg(written)},
                       {QStringLiteral("clientPhone"), QStringLiteral("+2126%1").arg(10000000 + written)},
                       {QStringLiteral("lastVisit"), cloud::Timestamp{now - (written % 120) * 86400, 0}},
                       {QStringLiteral("visitCount"), 1 + written % 40},
                       {QStringLiteral("totalSpent"), double(written % 997)},
                       {QStringLiteral("servicesCount"), cloud::ValueMap{{QStringLiteral("Coupe"), 2}}}});
        }
        test::await(batch.commit());
    }
}

} // namespace

class ClientsEventLoopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        const QString email = QStringLiteral("owner@example.com");
        const QString uid = m_fixture.createAccount(email);
        m_fixture.seedProfile(uid, QStringLiteral("owner"));
        m_salonId = m_fixture.seedSalon(uid);
        m_fixture.signIn(email);
        // The window is up, as in the application; the process's first page in it loads the
        // fonts and styles, which is not the list's doing.
        m_window.resize(1200, 800);
        m_window.setCentralWidget(new QWidget);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        {
            state::Container container;
            auto *screen = new ClientsScreen(container);
            m_window.setCentralWidget(screen);
            QTRY_VERIFY(container.read(ownerClientSummariesProvider).hasValue());
            // repaint() paints at once instead of waiting for the event loop, so the fonts are
            // loaded before this page is replaced.
            m_window.repaint();
            m_window.setCentralWidget(new QWidget);
        }
        // Only now, after the first page, so that the full list is loaded for the first time in
        // the measured step.
        seedSummaries(m_fixture, m_salonId);
    }

    void everyStepLeavesTheLoopTurns()
    {
        state::Container container;
        auto *screen = new ClientsScreen(container);
        auto *table = screen->findChild<QListView *>(QStringLiteral("clientsTable"));
        auto *model = static_cast<ClientTableModel *>(table->model());
        const int appRows = kSummaries - kSummaries / kWalkInEvery;
        // The state each of the first two steps ends in. During a reload the old value may still
        // be there, so hasValue() alone would not do.
        const auto listed = [&] {
            const auto summaries = container.read(ownerClientSummariesProvider);
            return summaries.hasValue() && !summaries.isLoading() && model->rowCount() == appRows && table->isVisible();
        };

        double busy = test::longestBusyMs([&] { m_window.setCentralWidget(screen); }, listed);
        // A short busy time would mean nothing if the list had never arrived.
        QVERIFY(listed());
        QVERIFY2(busy < kLongestBusyMs, qPrintable(QStringLiteral("opening: busy for %1 ms").arg(busy)));

        auto *all = screen->findChild<QAbstractButton *>(QStringLiteral("clientsPeriodAll"));
        bool reloaded = false;
        busy = test::longestBusyMs(
            [&] {
                all->click();
                // Read right after the click: the rows are the same 9,000 before and after, so
                // without a seen reload listed() could hold from the start and nothing would have
                // been measured.
                reloaded = container.read(ownerClientSummariesProvider).isLoading();
            },
            listed);
        QVERIFY(reloaded && listed());
        QVERIFY2(busy < kLongestBusyMs, qPrintable(QStringLiteral("\"Tous\": busy for %1 ms").arg(busy)));

        auto *search = screen->findChild<QLineEdit *>(QStringLiteral("clientsSearchField"));
        // A single 7 drops client 1, with no 7 in name or phone, and keeps client 7; the list gets
        // shorter than 9,000 but not empty.
        busy = test::longestBusyMs([&] { QTest::keyClick(search, Qt::Key_7); },
                                   [&] { return model->rowCount() < appRows; });
        QVERIFY(model->rowCount() > 0);
        QVERIFY2(busy < kLongestBusyMs, qPrintable(QStringLiteral("a keystroke: busy for %1 ms").arg(busy)));
        // The page goes before the cells it listens to.
        m_window.setCentralWidget(new QWidget);
    }

private:
    // The fixture is declared first and so is destroyed after the window.
    ProviderFixture m_fixture{ProviderFixture::Store::InFile};
    QString m_salonId;
    QMainWindow m_window;
};

QTEST_MAIN(ClientsEventLoopTest)
#include "clients_event_loop_test.moc"
