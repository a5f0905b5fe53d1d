// The pages that read much of a large salon, the statistics over a year and the dashboard,
// keep the interface thread answering while they work: a probe timer measures how long the
// thread stays busy between two of its ticks.
#include "dashboard/dashboard_fixture.h"

#include "platform/state/cells.h"
#include "platform/sync_wait.h"
#include "providers/owner_providers.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/statistics/statistics_screen.h"
#include "support/busy_probe.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

namespace {

constexpr int kAppointments = 20000;
constexpr double kLongestBusyMs = 50;
const QDateTime kNow(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc());

// A year of bookings up to next week, every one with its private contact, written to the
// store in full batches.
void seedYear(ProviderFixture &backend, const QString &salonId)
{
    const qint64 first = QDateTime(kNow.date().addYears(-1), QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const qint64 step = (qint64(372) * 86400) / kAppointments;
    const QStringList statuses{"completed", "completed", "completed", "cancelled", "upcoming"};
    for (int written = 0; written < kAppointments;) {
        cloud::WriteBatch batch = backend.database().batch();
        for (int i = 0; i < cloud::WriteBatch::kMaxWrites / 2 && written < kAppointments; ++i, ++written) {
            const QString path = QStringLiteral("appointments/p%1").arg(written, 5, 10, QChar('0'));
            const int client = written % 2000;
            batch.set(backend.database().doc(path),
                      {{QStringLiteral("salonId"), salonId},
                       {QStringLiteral("clientId"), QStringLiteral("client%1").arg(client)},
                       {QStringLiteral("serviceName"), QStringLiteral("Service %1").arg(written % 30)},
                       {QStringLiteral("price"), 100 + written % 7 * 10},
                       {QStringLiteral("durationMinutes"), 30},
                       {QStringLiteral("status"), statuses[written % statuses.size()]},
                       {QStringLiteral("assignedMemberName"), QStringLiteral("Membre %1").arg(written % 12)},
                       {QStringLiteral("dateTime"), cloud::Timestamp{first + step * written, 0}},
                       {QStringLiteral("createdAt"), cloud::Timestamp{first + step * written - 86400, 0}}});
            batch.set(backend.database().doc(path + QStringLiteral("/private/contact")),
                      {{QStringLiteral("clientName"), QStringLiteral("Cliente %1").arg(client)},
                       {QStringLiteral("clientPhone"), QStringLiteral("+2126%1").arg(10000000 + client)}});
        }
        syncWait(batch.commit());
    }
}

} // namespace

class EventLoopProbeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        ProviderFixture::setNow(kNow);
        m_salonId = m_fixture.signInOwner();
        seedYear(m_fixture.backend(), m_salonId);
        // The store indexes a field the first time a query asks for it: that is the import's
        // cost, not the pages'.
        syncWait(m_fixture.backend()
                     .database()
                     .collection(QStringLiteral("appointments"))
                     .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, m_salonId)
                     .where(QStringLiteral("status"), cloud::FilterOp::Equal, QStringLiteral("completed"))
                     .where(QStringLiteral("dateTime"), cloud::FilterOp::GreaterOrEqual, cloud::Timestamp{0, 0})
                     .count());
    }

    void cleanupTestCase() { ProviderFixture::restoreClock(); }

    // Opened on the current month first: the page's first painting is not the year's work.
    void statisticsOfAYear()
    {
        state::Container container;
        StatisticsScreen screen(container);
        screen.resize(1100, 900);
        bool computed = false;
        connect(&screen, &StatisticsScreen::computed, this, [&] { computed = true; });
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(computed && screen.figures().totalAppointments > 0, 60000);

        for (const StatisticsPeriod period : {StatisticsPeriod::lastYear, StatisticsPeriod::last6Months}) {
            computed = false;
            const double busy =
                test::longestBusyMs([&] { container.set(statisticsPeriodProvider, period); }, [&] { return computed; });
            QVERIFY(computed);
            QVERIFY2(busy < kLongestBusyMs, qPrintable(QStringLiteral("busy for %1 ms").arg(busy)));
        }
        QVERIFY(screen.figures().totalAppointments > kAppointments / 3);

        // Shown again, the page reads the period again, the same way.
        screen.hide();
        computed = false;
        const double busy = test::longestBusyMs([&] { screen.show(); }, [&] { return computed; });
        QVERIFY(computed);
        QVERIFY2(busy < kLongestBusyMs, qPrintable(QStringLiteral("busy for %1 ms").arg(busy)));
    }

    // Until the figures and every tile of today are on show.
    void dashboardOfAFortnight()
    {
        state::Container container;
        DashboardScreen screen(container);
        screen.resize(1100, 900);
        const QDate today = kNow.toLocalTime().date();
        auto shown = [&] {
            const auto home = container.read(ownerHomeAppointmentsProvider);
            const auto revenue = container.read(ownerCurrentMonthRevenueProvider);
            if (!home.hasValue() || home.isLoading() || !revenue.hasValue() || revenue.isLoading()
                || *revenue.value() <= 0)
                return false;
            const qsizetype expected = std::count_if(home.value()->cbegin(), home.value()->cend(), [&](const auto &a) {
                return a.dateTime.toDateTime().date() == today;
            });
            const auto *list = screen.findChild<QListView *>(QStringLiteral("todayList"));
            return expected > 0 && list->isVisible() && list->model()->rowCount() == expected;
        };
        const double busy = test::longestBusyMs([&] { screen.show(); }, shown);
        QVERIFY(shown());
        QVERIFY2(busy < kLongestBusyMs, qPrintable(QStringLiteral("busy for %1 ms").arg(busy)));
    }

private:
    // In a file, as the application keeps its store: its queries read on a thread of their own.
    DashboardFixture m_fixture{ProviderFixture::Store::InFile};
    QString m_salonId;
};

QTEST_MAIN(EventLoopProbeTest)
#include "event_loop_probe_test.moc"
