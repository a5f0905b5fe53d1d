// The statistics page for a year of a salon of 100,000 appointments and 10,000 orders, beside
// one a hundred times smaller:
//   (a) the figures computed from the period's appointments and orders held in memory, then
//       the page shown and painted with them;
//   (b) on the embedded store in a file, which also holds a tenth more appointments before the period:
//       the period's appointments read and decoded (their private contacts merged), the orders
//       since the cut-off read, and the page opened from nothing until it is painted.
// Plain timers and medians, printed as a table with the ratios to the smaller salon. While the
// page opens on the store a 5 ms timer ticks: its longest gap is the longest the window froze.
// Memory is the process's resident size, after the page is painted and after it is left.

#include "common/freeze_probe.h"
#include "common/sample_figures.h"
#include "dashboard/dashboard_fixture.h"

#include "platform/state/cells.h"
#include "platform/sync_wait.h"
#include "providers/owner_providers.h"
#include "providers/periods.h"
#include "screens/statistics/statistics_screen.h"
#include "services/database_service.h"
#include "services/period_appointments.h"
#include "services/private_contact_merge.h"
#include "theme/app_theme.h"
#include "utils/statistics_figures.h"
#include "utils/timezone_helper.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 15;
constexpr int kStoreRuns = 5;
// The generated bookings and orders, the order cut-off in measureStore and the clock set in main
// all start from this day. Move them together: bookings outside the period the page reads would
// leave its total short of the expected count, and the waits would not end.
const QDate kToday(2026, 6, 18);
// Drawn by index with equal chance, so the repeats are weights: four bookings in seven are
// completed, and one in seven has each of the other three statuses.
const QStringList kStatuses{"completed", "completed", "completed", "completed", "cancelled", "upcoming", "no_show"};

// The same lists feed both halves of the bench: measureInMemory computes from them directly, and
// seedStore writes them to the store.
struct Sources
{
    QList<AppointmentModel> appointments;
    QList<OrderModel> orders;
    SalonModel salon;
};

// `count` bookings on the year before `last`, newest first as the period's query gives them:
// clients, services and members drawn at random.
QList<AppointmentModel> makeAppointments(QRandomGenerator &random, int count, const QDate &last, const QString &prefix)
{
    // 364 days back, because the day drawn below runs from 0 to 364 and the last one must be
    // `last` itself. For 2026-06-18 the first day is 2025-06-19.
    const qint64 yearStart = QDateTime(last.addDays(-364), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    // About twenty bookings per client, with at least 20 clients: 1,000 bookings give 50 clients
    // and 100,000 give 5,000, while the 100 earlier bookings of the small salon would give 5 and
    // get 20.
    const int clients = qMax(20, count / 20);
    QList<AppointmentModel> appointments;
    appointments.reserve(count);
    for (int i = 0; i < count; ++i) {
        AppointmentModel a;
        a.id = prefix + QString::number(i);
        // A day of the year, then one of 22 half-hour slots from 9:00 to 19:30 UTC. Slots of the
        // last day can lie after the 9:00 clock set in main, and they count in the expected total
        // like the others.
        a.dateTime = cloud::Timestamp{
            yearStart + qint64(random.bounded(365)) * 86400 + 9 * 3600 + qint64(random.bounded(22)) * 1800, 0};
        a.createdAt = cloud::Timestamp{a.dateTime.seconds - 7 * 86400, 0};
        a.status = kStatuses[random.bounded(kStatuses.size())];
        a.price = 80 + random.bounded(40) * 10;
        a.serviceName = QStringLiteral("Service %1").arg(random.bounded(40));
        // A fifth more numbers than clients are drawn, and those past the last client become
        // walk-ins. With 50 clients the draw is 0 to 59, and 50 to 59 are walk-ins, one booking in
        // six.
        const int client = random.bounded(clients + clients / 5);
        a.clientId = client < clients ? QStringLiteral("client%1").arg(client) : QStringLiteral("walk-in");
        // One booking in three keeps the model's default name, so the data also holds clients
        // without a name.
        if (random.bounded(3) > 0)
            a.clientName = QStringLiteral("Cliente %1").arg(client);
        // Built from the client's number, so a client has the same phone on each of their
        // bookings, and walk-ins share an id but can differ in phone.
        a.clientPhone = QStringLiteral("+2126%1").arg(10000000 + client);
        // About one booking in ten is left without an assigned member.
        if (random.bounded(10) > 0)
            a.assignedMemberName = QStringLiteral("Membre %1").arg(random.bounded(12));
        appointments.append(a);
    }
    // Drawn in random order, so the sort makes the newest-first order. Ties are common, as 100,000
    // bookings fall on 365 x 22 = 8,030 slots, about twelve each, and their order among themselves
    // is unspecified.
    std::sort(appointments.begin(), appointments.end(),
              [](const AppointmentModel &a, const AppointmentModel &b) { return a.dateTime > b.dateTime; });
    return appointments;
}

// A year of orders, newest first, each of one to three lines.
QList<OrderModel> makeOrders(QRandomGenerator &random, int count)
{
    const QStringList statuses{"delivered", "confirmed", "pending", "cancelled"};
    const qint64 now = QDateTime(kToday, QTime(9, 0), QTimeZone::utc()).toSecsSinceEpoch();
    QList<OrderModel> orders;
    orders.reserve(count);
    for (int i = 0; i < count; ++i) {
        OrderModel order;
        order.id = QStringLiteral("o%1").arg(i);
        order.clientName = QStringLiteral("Cliente %1").arg(random.bounded(500));
        order.clientPhone = QStringLiteral("+212600000000");
        order.status = statuses[random.bounded(statuses.size())];
        order.deliveryMethod = random.bounded(2) ? QStringLiteral("pickup") : QStringLiteral("delivery");
        // Follows the method drawn just above: only a delivery carries a fee, and it stays out of
        // totalPrice, which sums the lines alone.
        order.deliveryFee = order.deliveryMethod == QLatin1String("delivery") ? 30 : 0;
        // Up to 365 days before 9:00 today and never after it. The bound is 31,536,000 seconds,
        // which fits the int that bounded() takes here.
        order.createdAt = cloud::Timestamp{now - qint64(random.bounded(365 * 86400)), 0};
        const int lines = 1 + random.bounded(3);
        for (int l = 0; l < lines; ++l) {
            OrderItem item;
            item.productId = QStringLiteral("p%1").arg(random.bounded(200));
            // The product's number without its leading p: p17 is named Produit 17, so one product
            // id has one name across the orders.
            item.name = QStringLiteral("Produit ") + item.productId.mid(1);
            item.price = 40 + random.bounded(20) * 5;
            item.quantity = 1 + random.bounded(3);
            order.totalPrice += item.price * double(item.quantity);
            order.items.append(item);
        }
        orders.append(order);
    }
    std::sort(orders.begin(), orders.end(),
              [](const OrderModel &a, const OrderModel &b) { return a.createdAt > b.createdAt; });
    return orders;
}

// The seed is the number of appointments, so a given size yields the same data at each launch.
// Appointments and orders draw from one generator in turn: an extra draw in makeAppointments
// changes the orders too.
Sources makeSources(int appointments, int orders)
{
    QRandomGenerator random{quint32(appointments)};
    Sources sources;
    sources.salon.currency = QStringLiteral("MAD");
    sources.salon.rating = 4.6;
    sources.salon.reviewCount = 212;
    sources.appointments = makeAppointments(random, appointments, kToday, QStringLiteral("a"));
    sources.orders = makeOrders(random, orders);
    return sources;
}

// Runs the event loop on this thread until the condition holds, checking it between passes of at
// most about 5 ms. There is no time limit, so the condition must be one that the seeded data can
// meet.
void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Medians over the runs. pageMs contains figuresMs, since both are read from one timer that is not
// restarted between them.
struct MemoryResult
{
    double figuresMs;
    double pageMs;
};

MemoryResult measureInMemory(const Sources &sources, StatisticsScreen &screen)
{
    QList<double> figures;
    QList<double> pages;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        StatisticsFigures computed =
            StatisticsFigures::compute(sources.appointments, sources.orders, sources.salon, kToday);
        figures.append(timer.nsecsElapsed() / 1e6);
        // The figures are handed over by move and not used again here; the next run computes its
        // own.
        screen.showFigures(std::move(computed));
        // Layouts settle, then the page is painted.
        QCoreApplication::processEvents();
        // repaint() paints before it returns, where update() would only post a request, so the
        // painting falls inside the time read on the next line.
        screen.repaint();
        pages.append(timer.nsecsElapsed() / 1e6);
        // Between runs the page shows nothing, so that each run builds its cards again.
        screen.showFigures(StatisticsFigures());
        // The work posted by emptying the page runs here, so that it does not fall into the next
        // run's time.
        QCoreApplication::processEvents();
    }
    return {median(figures), median(pages)};
}

// Times are medians of the kStoreRuns rounds, except firstOpenMs and seedSeconds, which are single
// measures. Memory comes from the last round alone, and freezes is a sum over the rounds.
struct StoreResult
{
    // Counts appointments, not documents: the larger salon stores 110,000, each with a contact
    // document beside it.
    qsizetype appointmentsStored = 0;
    qsizetype appointmentsRead = 0;
    qsizetype ordersStored = 0;
    qsizetype ordersRead = 0;
    double seedSeconds = 0;
    double firstOpenMs = 0; // contacts not met yet
    double appointmentsMs = 0;
    double ordersMs = 0;
    double pageMs = 0;
    double freezeMs = 0; // longest gap between ticks while the page opened
    int freezes = 0; // gaps over 100 ms, in all the openings
    double beforeMb = 0; // before the last opening
    double openedMb = 0; // after the last opening
    double leftMb = 0; // after the page was left
    // What the page's read is made of, each step alone.
    double documentsMs = 0; // the period's documents in one query
    double recordsMs = 0; // their records built
    double contactsMs = 0; // the records with every client's contact merged (contacts cache warm)
    double pageReadMs = 0; // the period read as the page reads it, registered clients' contacts merged
};

// Writes the documents in order, in batches of at most kMaxWrites. The outer loop has no step of
// its own: the inner one advances `done`, so each batch starts where the last one stopped. An
// empty list commits nothing.
void commitAll(ProviderFixture &backend, const QList<std::pair<QString, cloud::ValueMap>> &documents)
{
    for (qsizetype done = 0; done < documents.size();) {
        cloud::WriteBatch batch = backend.database().batch();
        for (int i = 0; i < cloud::WriteBatch::kMaxWrites && done < documents.size(); ++i, ++done)
            batch.set(backend.database().doc(documents[done].first), documents[done].second);
        // Each batch is finished before the next is filled, so the caller's timer covers the
        // writes themselves and the store is complete on return.
        syncWait(batch.commit());
    }
}

// The period's appointments and the year before, each with its private contact as the
// booking writes them, and the orders.
void seedStore(ProviderFixture &backend, const QString &salonId, const Sources &sources, StoreResult &result)
{
    // One more than the seed of makeSources, so the earlier bookings do not repeat the draws of
    // the period's bookings.
    QRandomGenerator random{quint32(sources.appointments.size() + 1)};
    // A copy, because the loop below sets the salon on each booking and the sources must stay as
    // they were made.
    QList<AppointmentModel> all = sources.appointments;
    // These end on 2025-05-19, a month before the period's first day, 2025-06-19, so a read of the
    // period must leave them out. Their own prefix keeps their ids, and so their document paths,
    // apart from the period's.
    all += makeAppointments(random, int(sources.appointments.size() / 10), kToday.addYears(-1).addDays(-30),
                            QStringLiteral("before"));
    QList<std::pair<QString, cloud::ValueMap>> documents;
    // Two documents for each appointment and one for each order: 230,000 for the larger salon.
    documents.reserve(all.size() * 2 + sources.orders.size());
    for (AppointmentModel &appointment : all) {
        // The period's query filters on this field, so it has to be set before the public map is
        // built.
        appointment.salonId = salonId;
        const QString path = QStringLiteral("appointments/") + appointment.id;
        documents.append({path, appointment.toPublicMap()});
        documents.append({path + QStringLiteral("/private/contact"), appointment.toPrivateMap()});
    }
    for (const OrderModel &order : sources.orders) {
        cloud::ValueList items;
        for (const OrderItem &item : order.items) {
            items.append(cloud::ValueMap{{QStringLiteral("productId"), item.productId},
                                         {QStringLiteral("name"), item.name},
                                         {QStringLiteral("price"), item.price},
                                         {QStringLiteral("quantity"), item.quantity}});
        }
        // The order's id is only in the path, not among the fields.
        documents.append({QStringLiteral("orders/") + order.id,
                          {{QStringLiteral("salonId"), salonId},
                           {QStringLiteral("clientName"), order.clientName},
                           {QStringLiteral("clientPhone"), order.clientPhone},
                           {QStringLiteral("items"), items},
                           {QStringLiteral("totalPrice"), order.totalPrice},
                           {QStringLiteral("deliveryFee"), order.deliveryFee},
                           {QStringLiteral("deliveryMethod"), order.deliveryMethod},
                           {QStringLiteral("paymentMethod"), order.paymentMethod},
                           {QStringLiteral("status"), order.status},
                           {QStringLiteral("createdAt"), order.createdAt}}});
    }
    // Started once the documents are built, so the seeding time is that of the commits alone.
    QElapsedTimer timer;
    timer.start();
    commitAll(backend, documents);
    result.seedSeconds = timer.nsecsElapsed() / 1e9;
    result.appointmentsStored = all.size();
    result.ordersStored = sources.orders.size();
}

// A cell of a fresh container, from nothing until it holds `expected` records.
template<typename Cell>
double readCell(const Cell &cell, qsizetype expected, qsizetype &read)
{
    // A new container for each call, so no result of an earlier read is at hand and the cell has
    // to load.
    state::Container container;
    container.set(statisticsPeriodProvider, StatisticsPeriod::lastYear);
    QObject context;
    QElapsedTimer timer;
    timer.start();
    // The callback does nothing: the value is polled below, which lets the loop also wait for the
    // number of records.
    container.listen(cell, &context, [](const auto &) {});
    waitFor([&] {
        const auto value = container.read(cell);
        // A loaded value that is still short of `expected` counts as not there yet, so a list that
        // arrives in parts is timed up to its last part.
        if (!value.hasValue() || value.isLoading() || value.value()->size() < expected)
            return false;
        // The real size, which can be above `expected`, as the test only asks for at least that
        // many. It is printed at the end, where a difference would show.
        read = value.value()->size();
        return true;
    });
    return timer.nsecsElapsed() / 1e6;
}

// One opening of the page; measureStore turns several of them into the medians, the sum and the
// last values of StoreResult.
struct Opening
{
    double ms = 0;
    double freezeMs = 0;
    int freezes = 0;
    double beforeMb = 0;
    double openedMb = 0;
    double leftMb = 0;
};

// Times the step until it returns, so a step that starts asynchronous work has to wait for it
// itself, as the callers do with syncWait.
double millisecondsOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// The steps of the page's read of its period, one at a time, each `expected` appointments.
void measureReadSteps(const QString &salonId, qsizetype expected, StoreResult &result)
{
    const DateRange range = resolveStatisticsRange(StatisticsPeriod::lastYear, TimezoneHelper::salonNow(std::nullopt));
    const cloud::Database database = cloud::Database::instance();
    // The start is included and the end is not, so a booking at the very end of the period belongs
    // to the next one.
    const cloud::Query query =
        database.collection(QStringLiteral("appointments"))
            .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
            .where(QStringLiteral("dateTime"), cloud::FilterOp::GreaterOrEqual,
                   cloud::Timestamp::fromDateTime(range.start))
            .where(QStringLiteral("dateTime"), cloud::FilterOp::Less, cloud::Timestamp::fromDateTime(range.end));
    QList<double> documents;
    QList<double> records;
    QList<double> contacts;
    QList<double> pageReads;
    for (int run = 0; run < kStoreRuns; ++run) {
        // Declared outside the timed steps, because the next two work on these documents: neither
        // of their times includes the query.
        cloud::QuerySnapshot snapshot;
        documents.append(millisecondsOf([&] { snapshot = syncWait(query.get()); }));
        records.append(millisecondsOf([&] {
            QList<AppointmentModel> built;
            built.reserve(snapshot.docs().size());
            for (const cloud::DocumentSnapshot &document : snapshot.docs())
                built.append(AppointmentModel::fromDocument(document));
        }));
        // Starts again from the documents and not from the records built above, so this time
        // includes building the records as well as merging the contacts.
        contacts.append(millisecondsOf([&] {
            const QList<AppointmentModel> merged = syncWait(PrivateContactMerge(database).enrich(snapshot.docs()));
            if (merged.size() != expected)
                qFatal("the period holds %lld appointments, not %lld", qlonglong(merged.size()), qlonglong(expected));
        }));
        // Does not use the snapshot: it reads from the store by itself and hands over the
        // appointments in parts, whose sizes are added up. A wrong total ends the bench, so no
        // time is reported for an incomplete read.
        pageReads.append(millisecondsOf([&] {
            qsizetype read = 0;
            syncWait(PeriodAppointments::readByMonth(
                database, {salonId, range.start, range.end, PrivateContactMerge::Contacts::registeredClients},
                [&read](QList<AppointmentModel> &month) { read += month.size(); }));
            if (read != expected)
                qFatal("the read holds %lld appointments, not %lld", qlonglong(read), qlonglong(expected));
        }));
    }
    result.documentsMs = median(documents);
    result.recordsMs = median(records);
    result.contactsMs = median(contacts);
    result.pageReadMs = median(pageReads);
}

// The page in a window of its own, from nothing until its figures are painted; then left.
Opening openPage(qsizetype appointments)
{
    Opening opening;
    state::Container container;
    container.set(statisticsPeriodProvider, StatisticsPeriod::lastYear);
    settle();
    // Read once pending work has settled and before the page exists; the page's share in the table
    // is counted from here.
    opening.beforeMb = residentMegabytes();
    FreezeProbe probe;
    // Started before the page is built, so a freeze in its construction counts as well as one
    // during the load.
    probe.start();
    QElapsedTimer timer;
    timer.start();
    {
        // Destroyed at the end of this block, before the container it refers to.
        StatisticsScreen screen(container);
        screen.resize(1040, 800);
        screen.show();
        // The total must equal the seeded count exactly, and the shop part must be there too, so a
        // page that is only partly filled does not stop the clock.
        waitFor([&] { return screen.figures().totalAppointments == appointments && screen.figures().shop; });
        screen.repaint();
        opening.ms = timer.nsecsElapsed() / 1e6;
        probe.stop();
        opening.freezeMs = probe.longestMs();
        opening.freezes = probe.freezes();
        opening.openedMb = residentMegabytes();
        // Left means hidden here: the screen object lives until the end of the block, so leftMb
        // still includes what it holds.
        screen.hide();
        settle();
        opening.leftMb = residentMegabytes();
    }
    return opening;
}

// The order matters: sign in to get the salon's id, seed under that id, take the first opening,
// then the repeated rounds, and the single steps last, when the contacts have already been met.
// Signing out leaves the fixture ready for the next salon.
StoreResult measureStore(DashboardFixture &fixture, const Sources &sources)
{
    StoreResult result;
    const QString salonId = fixture.signInOwner({{QStringLiteral("currency"), QStringLiteral("MAD")}});
    seedStore(fixture.backend(), salonId, sources, result);
    // Two weeks before the clock set in main, so 2026-06-04 at 9:00 UTC. It has to agree with the
    // cut-off of ownerOrdersProvider: an earlier one here would make readCell wait for orders that
    // the provider does not give.
    const QDateTime cutoff = QDateTime(kToday, QTime(9, 0), QTimeZone::utc()).addDays(-14);
    const qsizetype recentOrders =
        std::count_if(sources.orders.begin(), sources.orders.end(),
                      [&](const OrderModel &order) { return order.createdAt.toDateTime() >= cutoff; });
    const qsizetype inPeriod = sources.appointments.size();

    // Has to come before the other reads, which would already meet the contacts. Only its time is
    // kept; its gaps and memory do not enter the results.
    result.firstOpenMs = openPage(inPeriod).ms;
    QList<double> appointments;
    QList<double> orders;
    QList<double> pages;
    QList<double> freezes;
    for (int run = 0; run < kStoreRuns; ++run) {
        appointments.append(readCell(ownerStatisticsAppointmentsProvider, inPeriod, result.appointmentsRead));
        orders.append(readCell(ownerOrdersProvider, recentOrders, result.ordersRead));
        const Opening opening = openPage(inPeriod);
        pages.append(opening.ms);
        freezes.append(opening.freezeMs);
        // Added up over the rounds, while the memory values below are overwritten and end as those
        // of the last round.
        result.freezes += opening.freezes;
        result.beforeMb = opening.beforeMb;
        result.openedMb = opening.openedMb;
        result.leftMb = opening.leftMb;
        settle();
    }
    result.appointmentsMs = median(appointments);
    result.ordersMs = median(orders);
    result.pageMs = median(pages);
    result.freezeMs = median(freezes);
    measureReadSteps(salonId, inPeriod, result);
    fixture.backend().signOut();
    settle();
    return result;
}

// Each dash run is two longer than its column's width, for the spaces around the text: 48 becomes
// 50 and 12 becomes 14.
void printRule()
{
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(50, '-').c_str(), std::string(14, '-').c_str(),
                std::string(16, '-').c_str(), std::string(12, '-').c_str(), std::string(10, '-').c_str());
}

// The widths add up to those of the header: 9 digits and " ms" make 12, 11 and " ms" make 14. The
// goal is only printed text; nothing compares the figures with it.
void printRow(const char *step, double small, double large, const char *goal)
{
    std::printf("| %-48s | %9.2f ms | %11.2f ms | %9.1fx | %5s ms |\n", step, small, large, large / small, goal);
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is constructed, so this has to come first. A
    // value already set in the environment is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppTheme::apply(application);
    // Set before the fixture and the screens exist, so that they start with the day the data was
    // made for.
    ProviderFixture::setNow(QDateTime(kToday, QTime(9, 0), QTimeZone::utc()));
    // In a file, as the application keeps its store: its queries read on a thread of their own.
    DashboardFixture fixture{ProviderFixture::Store::InFile};

    const Sources small = makeSources(1'000, 100);
    const Sources large = makeSources(100'000, 10'000);

    MemoryResult memory[2];
    {
        // In a block of its own, so that this page is gone before the store is measured and does
        // not weigh on its memory figures.
        state::Container container;
        StatisticsScreen screen(container);
        screen.resize(1040, 800);
        screen.show();
        QCoreApplication::processEvents();
        // One run first, so that caches and fonts are warm.
        measureInMemory(small, screen);
        memory[0] = measureInMemory(small, screen);
        memory[1] = measureInMemory(large, screen);
    }
    // A braced list is evaluated from left to right, so the small salon is measured in full before
    // the large one is seeded. That order is needed: ids start from 0 for both, so the second
    // seeding uses the first one's document paths again.
    const StoreResult store[2] = {measureStore(fixture, small), measureStore(fixture, large)};

    std::printf("Statistics of a year, medians of %d runs in memory and %d on the store (Release)\n\n", kRuns,
                kStoreRuns);
    std::printf("| %-48s | %12s | %14s | %10s | %8s |\n", "step", "1k appts", "100k appts", "100k/1k", "goal");
    printRule();
    printRow("figures (in memory)", memory[0].figuresMs, memory[1].figuresMs, "50");
    printRow("figures and the painted page (in memory)", memory[0].pageMs, memory[1].pageMs, "100");
    printRow("store: the period's appointments, read", store[0].appointmentsMs, store[1].appointmentsMs, "-");
    printRow("store: the orders since the cut-off, read", store[0].ordersMs, store[1].ordersMs, "-");
    printRow("store: the page opened until painted", store[0].pageMs, store[1].pageMs, "150");
    printRow("  its read alone, as the page reads it", store[0].pageReadMs, store[1].pageReadMs, "-");
    printRow("  the period's documents in one query", store[0].documentsMs, store[1].documentsMs, "-");
    printRow("  their records built", store[0].recordsMs, store[1].recordsMs, "-");
    printRow("  the records with every contact (one query)", store[0].contactsMs, store[1].contactsMs, "-");
    printRow("store: the first opening (no contact met yet)", store[0].firstOpenMs, store[1].firstOpenMs, "-");
    printRow("store: the longest freeze while the page opened", store[0].freezeMs, store[1].freezeMs, "50");
    std::printf("| %-48s | %9.0f MB | %11.0f MB | %9.1fx | %8s |\n", "memory after the page was painted",
                store[0].openedMb, store[1].openedMb, store[1].openedMb / store[0].openedMb, "150 MB");
    std::printf("| %-48s | %9.0f MB | %11.0f MB | %9.1fx | %8s |\n", "memory after the page was left", store[0].leftMb,
                store[1].leftMb, store[1].leftMb / store[0].leftMb, "-");
    // Both salons' sources stay in memory throughout, so the growth since before the opening tells
    // more about the page than the total does. The divisor is at least 1 MB, as the small page's
    // share can be near zero or negative: shares of 0.4 and 30 MB print 30.0x, not 75.0x.
    std::printf("| %-48s | %9.0f MB | %11.0f MB | %9.1fx | %8s |\n",
                "  the page's share, painted (over the bench's own)", store[0].openedMb - store[0].beforeMb,
                store[1].openedMb - store[1].beforeMb,
                (store[1].openedMb - store[1].beforeMb) / std::max(1.0, store[0].openedMb - store[0].beforeMb), "-");
    std::printf("| %-48s | %9.0f MB | %11.0f MB | %9s | %8s |\n", "  what stays of it after the page was left",
                store[0].leftMb - store[0].beforeMb, store[1].leftMb - store[1].beforeMb, "", "20 MB");
    std::printf("| %-48s | %12d | %14d | %10s | %8s |\n", "gaps over 100 ms in the openings", store[0].freezes,
                store[1].freezes, "", "0");
    std::printf("\n1k: 1,000 appointments and 100 orders; 100k: 100,000 appointments and 10,000 orders.\n");
    for (const StoreResult &r : store) {
        std::printf("store of %lld appointments (and their contacts) and %lld orders, seeded in %.1f s: the page reads"
                    " %lld appointments and %lld orders\n",
                    qlonglong(r.appointmentsStored), qlonglong(r.ordersStored), r.seedSeconds,
                    qlonglong(r.appointmentsRead), qlonglong(r.ordersRead));
    }
    return 0;
}
