// The statistics page for a year of a salon: the figures computed from the period's
// appointments and the orders, then the page shown and painted with them, for a salon of
// 100,000 appointments and 10,000 orders beside one a hundred times smaller.

#include "platform/auth/auth.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/state/cells.h"
#include "screens/statistics/statistics_screen.h"
#include "theme/app_theme.h"
#include "utils/statistics_figures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 15;
const QDate kToday(2026, 6, 18);
const QStringList kStatuses{"completed", "completed", "completed", "completed", "cancelled", "upcoming", "no_show"};

struct Sources
{
    QList<AppointmentModel> appointments;
    QList<OrderModel> orders;
    SalonModel salon;
};

// A year of bookings, newest first as the period's query gives them: clients, services and
// members drawn at random, as are the orders' lines.
Sources makeSources(int appointments, int orders)
{
    QRandomGenerator random{quint32(appointments)};
    Sources sources;
    sources.salon.currency = QStringLiteral("MAD");
    sources.salon.rating = 4.6;
    sources.salon.reviewCount = 212;
    const qint64 yearStart = QDateTime(kToday.addYears(-1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const int clients = qMax(20, appointments / 20);
    sources.appointments.reserve(appointments);
    for (int i = 0; i < appointments; ++i) {
        AppointmentModel a;
        a.id = QStringLiteral("a%1").arg(i);
        a.dateTime = cloud::Timestamp{
            yearStart + qint64(random.bounded(365)) * 86400 + 9 * 3600 + qint64(random.bounded(22)) * 1800, 0};
        a.status = kStatuses[random.bounded(kStatuses.size())];
        a.price = 80 + random.bounded(40) * 10;
        a.serviceName = QStringLiteral("Service %1").arg(random.bounded(40));
        const int client = random.bounded(clients + clients / 5);
        a.clientId = client < clients ? QStringLiteral("client%1").arg(client) : QStringLiteral("walk-in");
        if (random.bounded(3) > 0)
            a.clientName = QStringLiteral("Cliente %1").arg(client);
        if (random.bounded(10) > 0)
            a.assignedMemberName = QStringLiteral("Membre %1").arg(random.bounded(12));
        sources.appointments.append(a);
    }
    std::sort(sources.appointments.begin(), sources.appointments.end(),
              [](const AppointmentModel &a, const AppointmentModel &b) { return a.dateTime > b.dateTime; });
    const QStringList orderStatuses{"delivered", "confirmed", "pending", "cancelled"};
    sources.orders.reserve(orders);
    for (int i = 0; i < orders; ++i) {
        OrderModel order;
        order.id = QStringLiteral("o%1").arg(i);
        order.status = orderStatuses[random.bounded(orderStatuses.size())];
        order.deliveryMethod = random.bounded(2) ? QStringLiteral("pickup") : QStringLiteral("delivery");
        order.deliveryFee = order.deliveryMethod == QLatin1String("delivery") ? 30 : 0;
        const int lines = 1 + random.bounded(3);
        for (int l = 0; l < lines; ++l) {
            OrderItem item;
            item.name = QStringLiteral("Produit %1").arg(random.bounded(200));
            item.price = 40 + random.bounded(20) * 5;
            item.quantity = 1 + random.bounded(3);
            order.totalPrice += item.price * double(item.quantity);
            order.items.append(item);
        }
        sources.orders.append(order);
    }
    return sources;
}

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct Result
{
    double figuresMs;
    double pageMs;
};

Result measure(const Sources &sources, StatisticsScreen &screen)
{
    QList<double> figures;
    QList<double> pages;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        StatisticsFigures computed =
            StatisticsFigures::compute(sources.appointments, sources.orders, sources.salon, kToday);
        figures.append(timer.nsecsElapsed() / 1e6);
        screen.showFigures(std::move(computed));
        // Layouts settle, then the page is painted.
        QCoreApplication::processEvents();
        screen.repaint();
        pages.append(timer.nsecsElapsed() / 1e6);
        // Between runs the page shows nothing, so that each run builds its cards again.
        screen.showFigures(StatisticsFigures());
        QCoreApplication::processEvents();
    }
    return {median(figures), median(pages)};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    AppTheme::apply(application);
    // The page's cells need the cloud services; nobody is signed in, so its own sources are empty.
    auto sqlite = embedded::SqliteDatabase::open(QStringLiteral(":memory:"));
    auto accounts = std::make_shared<embedded::AuthAccounts>(sqlite);
    cloud::Database::setDefaultBackend(embedded::EmbeddedBackend::create(sqlite));
    auth::Auth::setDefault(std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(accounts),
                                                        std::make_shared<auth::MemoryCredentialStore>()));

    state::Container container;
    StatisticsScreen screen(container);
    screen.resize(1040, 800);
    screen.show();
    QCoreApplication::processEvents();

    const Sources small = makeSources(1'000, 100);
    const Sources large = makeSources(100'000, 10'000);
    // One run of each first, so that caches and fonts are warm.
    measure(small, screen);
    const Result smallResult = measure(small, screen);
    const Result largeResult = measure(large, screen);

    std::printf("Statistics of a year, medians of %d runs (Release)\n\n", kRuns);
    std::printf("| %-34s | %12s | %14s | %10s | %8s |\n", "step", "1k appts", "100k appts", "100k/1k", "goal");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
                std::string(16, '-').c_str(), std::string(12, '-').c_str(), std::string(10, '-').c_str());
    std::printf("| %-34s | %9.2f ms | %11.2f ms | %9.1fx | %5s ms |\n", "figures", smallResult.figuresMs,
                largeResult.figuresMs, largeResult.figuresMs / smallResult.figuresMs, "50");
    std::printf("| %-34s | %9.2f ms | %11.2f ms | %9.1fx | %5s ms |\n", "figures and the painted page",
                smallResult.pageMs, largeResult.pageMs, largeResult.pageMs / smallResult.pageMs, "100");
    std::printf("\n1k: 1,000 appointments and 100 orders; 100k: 100,000 appointments and 10,000 orders.\n");
    return 0;
}
