// The agenda and the appointments list on salons of 1,000, 10,000 and 100,000 appointments
// spread over two years among 6 members, on the embedded backend in a file:
//   (a) from the "next day" click to the painted grid, beside the plain read of one day;
//   (b) opening the list on the last year until it is painted, then one screen of scrolling;
//   (c) the resident memory the open list adds.
// Plain timers and medians, printed as a table with the ratios to the smallest salon.
#include "common/freeze_probe.h"
#include "common/sample_figures.h"
#include "dashboard/dashboard_fixture.h"

#include "platform/state/cells.h"
#include "platform/sync_wait.h"
#include "providers/owner_providers.h"
#include "providers/periods.h"
#include "screens/agenda/agenda_screen.h"
#include "screens/appointments/appointments_list_model.h"
#include "screens/appointments/appointments_screen.h"
#include "services/database_service.h"
#include "theme/app_theme.h"
#include "utils/released_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kMembers = 6;
constexpr int kDaySteps = 30;
constexpr int kListOpens = 5;
constexpr int kScrollSteps = 20;
const QDate kToday(2026, 6, 15);

void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A salon of `count` appointments from a year before kToday to a year after, on the quarter
// hours of opening time, among six members.
QString seedSalon(DashboardFixture &f, int count)
{
    const QString salonId = f.signInOwner();
    QStringList members;
    for (int i = 0; i < kMembers; ++i) {
        const QString id = uniqueName(QStringLiteral("member"));
        f.backend().put(QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, id),
                        {{QStringLiteral("salonId"), salonId},
                         {QStringLiteral("name"), QStringLiteral("Membre %1").arg(i)},
                         {QStringLiteral("isActive"), true}});
        members.append(id);
    }
    QRandomGenerator random(count);
    const QDate first = kToday.addYears(-1);
    const int days = int(first.daysTo(kToday.addYears(1)));
    for (int written = 0; written < count;) {
        cloud::WriteBatch batch = f.backend().database().batch();
        for (int i = 0; i < cloud::WriteBatch::kMaxWrites && written < count; ++i, ++written) {
            const QDate day = first.addDays(random.bounded(days));
            const QTime at(8 + random.bounded(12), 15 * random.bounded(4));
            const QString id = uniqueName(QStringLiteral("appt"));
            batch.set(
                f.backend().database().doc(QStringLiteral("appointments/") + id),
                {{QStringLiteral("salonId"), salonId},
                 {QStringLiteral("clientId"), QStringLiteral("walk-in")},
                 {QStringLiteral("clientName"), QStringLiteral("Cliente %1").arg(written)},
                 {QStringLiteral("serviceName"), QStringLiteral("Brushing")},
                 {QStringLiteral("price"), 150},
                 {QStringLiteral("durationMinutes"), 30 + 15 * random.bounded(4)},
                 {QStringLiteral("status"), written % 7 ? QStringLiteral("completed") : QStringLiteral("upcoming")},
                 {QStringLiteral("assignedMemberId"), members[random.bounded(kMembers)]},
                 {QStringLiteral("dateTime"), cloud::Timestamp::fromDateTime(DashboardFixture::wallClock(day, at))},
                 {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        }
        syncWait(batch.commit());
    }
    return salonId;
}

// The plain read of one day, each day after the last.
[[gnu::noinline]] double dayReadMilliseconds(const QString &salonId)
{
    QList<double> reads;
    const DatabaseService database;
    for (int i = 0; i < kDaySteps; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<AppointmentModel> day = syncWait(database.getSalonAppointmentsForDate(salonId, kToday.addDays(i)));
        reads.append(timer.nsecsElapsed() / 1e6);
        Q_UNUSED(day);
    }
    return median(reads);
}

// (a) The agenda, a day later at each click. Named, as the day read, to be profiled alone.
[[gnu::noinline]] double nextDayMilliseconds()
{
    state::Container container;
    container.set(agendaSelectedDateProvider, QDateTime(kToday, QTime(10, 0), Qt::LocalTime));
    QWidget window;
    window.resize(1280 - 240, 800);
    auto *page = new AgendaScreen(container, &window);
    page->resize(window.size());
    window.show();
    auto dayIn = [&] {
        const auto value = container.read(agendaDayAppointmentsProvider);
        if (!value.hasValue() || value.isLoading())
            return false;
        const QList<AppointmentModel> &day = *value.value();
        return day.isEmpty() || day.first().dateTime.toDateTime().date() == page->selectedDate().date();
    };
    waitFor(dayIn);
    auto *next = page->findChild<QPushButton *>(QStringLiteral("agendaNextDay"));
    QList<double> steps;
    for (int i = 0; i < kDaySteps; ++i) {
        QElapsedTimer timer;
        timer.start();
        next->click();
        waitFor(dayIn);
        page->repaint();
        steps.append(timer.nsecsElapsed() / 1e6);
    }
    return median(steps);
}

struct Row
{
    int count;
    double dayRead;
    double nextDay;
    double listOpen;
    double scrollStep;
    double scrollWorst;
    int rowsScrolled;
    double listMegabytes;
    double openFreeze; // the longest gap from the open until the period is read
    double periodRead; // from the open until the whole period is read
    double firstKey; // the first key of a search, the period read
    double firstKeyFreeze;
    double nextKey; // a key more
    double nextKeyFreeze;
    int found;
    qint64 inPeriod;
    double switchMs; // another period, until its list is painted
    double switchFreeze; // the longest gap from the click until that period is read
};

Row measure(DashboardFixture &f, int count)
{
    Row row{count, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const QString salonId = seedSalon(f, count);

    row.dayRead = dayReadMilliseconds(salonId);
    row.nextDay = nextDayMilliseconds();

    // (b) and (c) The list on the last year.
    QList<double> opens;
    QList<double> openFreezes;
    QList<double> periodReads;
    for (int i = 0; i < kListOpens; ++i) {
        state::Container container;
        container.set(appointmentsPeriodProvider, AppointmentsPeriod::lastYear);
        QWidget window;
        window.resize(1280 - 240, 800);
        window.show();
        QCoreApplication::processEvents();
        const double before = residentMegabytes();
        FreezeProbe openProbe;
        openProbe.start();
        QElapsedTimer timer;
        timer.start();
        auto *page = new AppointmentsScreen(container, &window);
        page->resize(window.size());
        page->show();
        waitFor([&] { return page->model()->rowCount() > 0; });
        page->repaint();
        opens.append(timer.nsecsElapsed() / 1e6);
        waitFor([&] { return !page->model()->isReadingPeriod(); });
        periodReads.append(timer.nsecsElapsed() / 1e6);
        openProbe.stop();
        openFreezes.append(openProbe.longestMs());
        if (i == 0) {
            row.listMegabytes = residentMegabytes() - before;
            // A step that reaches the last row read waits for the next page before painting.
            QListView *list = page->list();
            QScrollBar *bar = list->verticalScrollBar();
            QList<double> scrolls;
            for (int step = 0; step < kScrollSteps; ++step) {
                QElapsedTimer scroll;
                scroll.start();
                bar->setValue(bar->value() + list->viewport()->height());
                QCoreApplication::processEvents();
                waitFor([&] { return !page->model()->pages()->isLoading(); });
                list->viewport()->repaint();
                scrolls.append(scroll.nsecsElapsed() / 1e6);
            }
            row.scrollStep = median(scrolls);
            row.scrollWorst = *std::max_element(scrolls.cbegin(), scrolls.cend());
            row.rowsScrolled = list->indexAt(QPoint(0, 0)).row();

            // (d) A search over the whole period, read since the open: "c" from nothing, then
            // "Cliente " and one key more.
            auto *search = page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch"));
            FreezeProbe probe;
            QElapsedTimer key;
            probe.start();
            key.start();
            QTest::keyClick(search, Qt::Key_C);
            waitFor([&] { return !page->model()->isSearchWaiting(); });
            page->repaint();
            row.firstKey = key.nsecsElapsed() / 1e6;
            probe.stop();
            row.firstKeyFreeze = probe.longestMs();
            row.found = page->model()->rowCount();
            row.inPeriod = page->model()->totalCount();
            search->clear();
            QTest::keyClicks(search, QStringLiteral("Cliente "));
            QCoreApplication::processEvents();
            probe.start();
            key.start();
            QTest::keyClick(search, Qt::Key_1);
            waitFor([&] { return !page->model()->isSearchWaiting(); });
            page->repaint();
            row.nextKey = key.nsecsElapsed() / 1e6;
            probe.stop();
            row.nextKeyFreeze = probe.longestMs();
            search->clear();
            QCoreApplication::processEvents();

            // (e) Another period, until its list is painted and its whole period read.
            auto *chip = page->findChild<QWidget *>(
                QStringLiteral("appointmentsPeriod_%1").arg(int(AppointmentsPeriod::last6Months)));
            const AppointmentPages *pages = page->model()->pages();
            probe.start();
            key.start();
            QTest::mouseClick(chip, Qt::LeftButton);
            waitFor([&] { return !pages->isLoading() && page->model()->rowCount() > 0; });
            page->repaint();
            row.switchMs = key.nsecsElapsed() / 1e6;
            waitFor([&] { return !page->model()->isReadingPeriod(); });
            probe.stop();
            row.switchFreeze = probe.longestMs();
        }
        delete page;
        settle();
    }
    row.listOpen = median(opens);
    row.openFreeze = median(openFreezes);
    row.periodRead = median(periodReads);
    f.backend().signOut();
    settle();
    return row;
}

} // namespace

int main(int argc, char **argv)
{
    mapLargeBlocksApart(); // as the application starts
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppTheme::apply(application);
    ProviderFixture::setNow(QDateTime(kToday, QTime(9, 0), Qt::LocalTime).toUTC());
    // A file, as the application keeps it: an in-memory store has no reader beside the
    // interface thread.
    DashboardFixture fixture{ProviderFixture::Store::InFile};

    // The salon sizes may be named on the command line, to profile one of them.
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {1'000, 10'000, 100'000};
    QList<Row> rows;
    for (const int count : std::as_const(counts))
        rows.append(measure(fixture, count));

    const Row &base = rows.first();
    std::printf("%-12s %12s %12s %7s %13s %7s %10s %10s %9s %8s\n", "appointments", "day read ms", "next day ms",
                "ratio", "list open ms", "ratio", "scroll ms", "worst ms", "scrolled", "list MB");
    for (const Row &r : rows) {
        std::printf("%-12d %12.2f %12.2f %7.2f %13.1f %7.2f %10.2f %10.2f %9d %8.1f\n", r.count, r.dayRead, r.nextDay,
                    r.nextDay / base.nextDay, r.listOpen, r.listOpen / base.listOpen, r.scrollStep, r.scrollWorst,
                    r.rowsScrolled, r.listMegabytes);
    }
    std::printf("\n%-12s %12s %10s %14s %10s %12s %10s %12s %10s %10s %10s\n", "appointments", "open gap ms", "read ms",
                "first key ms", "gap ms", "next key ms", "gap ms", "found/all", "in period", "switch ms", "gap ms");
    for (const Row &r : rows) {
        std::printf("%-12d %12.1f %10.1f %14.1f %10.1f %12.1f %10.1f %12d %10lld %10.1f %10.1f\n", r.count,
                    r.openFreeze, r.periodRead, r.firstKey, r.firstKeyFreeze, r.nextKey, r.nextKeyFreeze, r.found,
                    qlonglong(r.inPeriod), r.switchMs, r.switchFreeze);
    }
    std::printf("open gap: the longest gap between 5 ms ticks from the open until the whole period is read (read);"
                " first key: \"c\" typed once the period is read, until its rows are painted; next key: \"1\""
                " after \"Cliente \"; switch: to \"6 derniers mois\" until painted, its gap until that period is"
                " read\n");
    std::printf("medians; scroll: one screen a step, %d steps (worst: the step that waits for the next page),"
                " scrolled: rows above the view after them\n",
                kScrollSteps);
    std::printf("goals at 100,000: next day <= 16 ms and ratio <= 1.5; list open <= 100 ms; scroll step <= 16 ms;"
                " list <= 30 MB\n");
    return 0;
}
