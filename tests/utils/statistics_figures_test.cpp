/*
 * Checks the salon statistics computed from lists of appointments and orders and an optional salon
 * record. Small builders turn short descriptions into models, most tests pass them through a local
 * compute helper that sorts appointments newest first, and the resulting figures are compared
 * field by field. Times are wall-clock values stored as UTC, and the current day is passed in, so
 * results depend neither on the real date nor on the computer's zone. Many cases turn on one
 * distinction: cancelled appointments and pending orders are counted in places but bring no
 * revenue.
 */
#include "utils/statistics_figures.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

namespace {

using Figures = StatisticsFigures;

// June 2025 on the computer's calendar.
const QDate Today(2025, 6, 18);

// Plain description of one appointment whose defaults form a completed, paid visit in the month of
// Today. A test changes the fields it cares about and leaves the rest.
struct Appt
{
    // Completed is the status that earns revenue, so a test must set another one to keep the price
    // out of the totals.
    QString status = QStringLiteral("completed");
    double price = 100;
    QDateTime wallClock = QDateTime(QDate(2025, 6, 10), QTime(10, 0), QTimeZone::utc());
    // The id "walk-in" keeps the appointment out of the client lists while its revenue still
    // counts; tests about clients have to set another id.
    QString clientId = QStringLiteral("walk-in");
    std::optional<QString> clientName;
    // Without a member the sale is left out of the sales by employee, even when it is completed.
    std::optional<QString> member;
    QString service = QStringLiteral("Brushing");
};

// Copies the description into the model that the figures read. The wall clock is already in UTC,
// so the conversion to a timestamp shifts no hour.
AppointmentModel make(const Appt &a)
{
    AppointmentModel model;
    model.status = a.status;
    model.price = a.price;
    model.dateTime = cloud::Timestamp::fromDateTime(a.wallClock);
    model.clientId = a.clientId;
    model.clientName = a.clientName;
    model.assignedMemberName = a.member;
    model.serviceName = a.service;
    return model;
}

// Builds a wall-clock time labelled UTC. UTC has no change of clock, so times such as 02:30 on a
// spring changeover night stay valid and keep their date.
QDateTime wall(int year, int month, int day, int hour = 10, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Newest first, as the period's query delivers them.
QList<AppointmentModel> newestFirst(const QList<Appt> &appts)
{
    QList<AppointmentModel> list;
    for (const Appt &a : appts)
        list.append(make(a));
    // The sort is stable, so appointments at the same time keep the order in which the test listed
    // them. Tests with equal times, such as the one for employees, rely on that for a fixed order
    // of first meeting.
    std::stable_sort(list.begin(), list.end(),
                     [](const AppointmentModel &a, const AppointmentModel &b) { return a.dateTime > b.dateTime; });
    return list;
}

// Shorthand for a completed appointment of one client. The name is optional because a missing name
// and an empty one are both cases that the client rows must handle.
Appt client(const QString &id, const QDateTime &at, double price = 100, std::optional<QString> name = std::nullopt)
{
    Appt a;
    a.clientId = id;
    a.wallClock = at;
    a.price = price;
    a.clientName = std::move(name);
    return a;
}

// Builds an order whose total and fee are separate amounts: the shop's revenue adds them. The
// total is not derived from the items, so a test may give items with a total of zero.
OrderModel order(const QString &status, double total, double fee = 0, const QString &method = QStringLiteral("pickup"),
                 const QList<OrderItem> &items = {})
{
    OrderModel model;
    model.status = status;
    model.totalPrice = total;
    model.deliveryFee = fee;
    model.deliveryMethod = method;
    model.items = items;
    return model;
}

// Builds one order item. The product id may stay empty because products are grouped by name.
OrderItem line(const QString &name, double price, qint64 quantity, const QString &productId = QString())
{
    OrderItem item;
    item.productId = productId;
    item.name = name;
    item.price = price;
    item.quantity = quantity;
    return item;
}

// Usual way into the code under test: sorts the appointments, then computes with no orders, no
// salon and the fixed day unless told otherwise. A test of unsorted input must call
// Figures::compute itself, since this helper would hide the order.
Figures compute(const QList<Appt> &appts, const QList<OrderModel> &orders = {},
                const std::optional<SalonModel> &salon = std::nullopt, const QDate &today = Today)
{
    return Figures::compute(newestFirst(appts), orders, salon, today);
}

// Reduces rows to their ids in row order, so one comparison checks both who is in a list and how
// it is ranked.
QStringList clientIds(const QList<Figures::ClientRow> &rows)
{
    QStringList ids;
    for (const Figures::ClientRow &row : rows)
        ids.append(row.clientId);
    return ids;
}

} // namespace

// Each private slot is a test run by Qt Test. A slot ending in _data fills the table for the slot
// of the same name, which then runs once per row.
class StatisticsFiguresTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With nothing to count, the numbers are zero, with no division by zero in the average or the
    // share. Parts that need a source, such as the change, the reviews and the shop, are absent
    // rather than zero, and the currency falls back to MAD.
    void emptySources()
    {
        const Figures figures = compute({});
        QCOMPARE(figures.totalAppointments, 0);
        QCOMPARE(figures.completedCount, 0);
        QCOMPARE(figures.totalRevenue, 0.0);
        QCOMPARE(figures.averageTicket, 0.0);
        QCOMPARE(figures.thisMonth.count, 0);
        QVERIFY(!figures.change);
        QVERIFY(figures.popularServices.isEmpty());
        QVERIFY(figures.topClients.isEmpty());
        QCOMPARE(figures.recurringShare, 0);
        QVERIFY(figures.salesByEmployee.isEmpty());
        QVERIFY(!figures.reviews);
        QVERIFY(!figures.shop);
        QCOMPARE(figures.currency, QStringLiteral("MAD"));
    }

    // The total of 7 exceeds the sum of the three status counts, 3 + 2 + 1, because a no-show is
    // counted in the total alone.
    void totalsAndAverageTicket()
    {
        Appt cancelled;
        cancelled.status = QStringLiteral("cancelled");
        cancelled.price = 999;
        Appt upcoming;
        upcoming.status = QStringLiteral("upcoming");
        Appt noShow;
        noShow.status = QStringLiteral("no_show");
        Appt a, b, c;
        a.price = 100;
        b.price = 150;
        c.price = 50;
        const Figures figures = compute({a, b, c, cancelled, cancelled, upcoming, noShow});
        QCOMPARE(figures.totalAppointments, 7);
        QCOMPARE(figures.completedCount, 3);
        QCOMPARE(figures.cancelledCount, 2);
        QCOMPARE(figures.upcomingCount, 1);
        // Just the completed prices add up: 100 + 150 + 50. The cancelled ones at 999 and the
        // default price of 100 on the upcoming and no-show ones must not leak in.
        QCOMPARE(figures.totalRevenue, 300.0);
        // The average divides by the 3 completed appointments, not by all 7, which would give
        // about 43.
        QCOMPARE(figures.averageTicket, 100.0);
    }

    // Rows of last month's revenue, this month's revenue and the expected text. The change is the
    // difference divided by the previous month, rounded to a whole percent.
    void monthChange_data()
    {
        QTest::addColumn<double>("previous");
        QTest::addColumn<double>("current");
        QTest::addColumn<QString>("text"); // empty: no change
        QTest::addColumn<bool>("rising");
        QTest::newRow("rise") << 200.0 << 300.0 << "+50%" << true;
        QTest::newRow("fall") << 200.0 << 100.0 << "-50%" << false;
        QTest::newRow("nothing this month") << 200.0 << 0.0 << "-100%" << false;
        // The sign comes from the unrounded change: 299 against 300 is about -0.33%, which rounds
        // to 0 but keeps its minus and does not count as rising.
        QTest::newRow("fall under half a percent") << 300.0 << 299.0 << "-0%" << false;
        // No change counts as rising and shows a plus.
        QTest::newRow("equal") << 200.0 << 200.0 << "+0%" << true;
        // 201 against 200 is exactly 0.5%, and halves round away from zero, here up to 1 and in
        // the next row down to -1.
        QTest::newRow("half a percent up, away from zero") << 200.0 << 201.0 << "+1%" << true;
        QTest::newRow("half a percent down, away from zero") << 200.0 << 199.0 << "-1%" << false;
        // 2.5% tells rounding away from zero, which gives 3, from rounding halves to the even
        // number, which would give 2.
        QTest::newRow("two and a half percent") << 200.0 << 205.0 << "+3%" << true;
        // A percentage of zero has no meaning, so no change is expected. The rising value of this
        // row is not read.
        QTest::newRow("previous month without revenue") << 0.0 << 500.0 << "" << true;
    }

    void monthChange()
    {
        QFETCH(double, previous);
        QFETCH(double, current);
        QFETCH(QString, text);
        QFETCH(bool, rising);
        QList<Appt> appts;
        // An amount of zero adds no appointment at all, so these rows test a month that is empty,
        // not one with a free visit.
        if (previous > 0)
            appts.append(client(QStringLiteral("walk-in"), wall(2025, 5, 20), previous));
        if (current > 0)
            appts.append(client(QStringLiteral("walk-in"), wall(2025, 6, 2), current));
        const Figures figures = compute(appts);
        // Presence is compared before the content, so the empty text in the table stands for an
        // absent change and the block below is skipped for it.
        QCOMPARE(figures.change.has_value(), !text.isEmpty());
        if (figures.change) {
            QCOMPARE(figures.change->text(), text);
            QCOMPARE(figures.change->isRising(), rising);
        }
    }

    // Rows around the edges of months and years. Each gives the day taken as today, one
    // appointment time and the month that must receive it.
    void monthsOfTheStoredWallClock_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<int>("month"); // 0 this month, 1 the previous one, -1 neither
        // One minute before midnight must stay in March. Reading the stored value as an instant
        // and shifting it to a zone ahead of UTC would move it into April.
        QTest::newRow("last minute of the previous month") << QDate(2025, 4, 3) << wall(2025, 3, 31, 23, 59) << 1;
        QTest::newRow("first minute of the month") << QDate(2025, 4, 3) << wall(2025, 4, 1, 0, 0) << 0;
        // Times that the computer's own zone skips or repeats at its change of clock.
        QTest::newRow("hour skipped in spring") << QDate(2025, 3, 31) << wall(2025, 3, 30, 2, 30) << 0;
        // Today is the first of November, so an appointment in October belongs to the previous
        // month.
        QTest::newRow("hour repeated in autumn") << QDate(2025, 11, 1) << wall(2025, 10, 26, 2, 30) << 1;
        // In January the previous month is December of the year before, so subtracting one from
        // the month number is not enough.
        QTest::newRow("January against December") << QDate(2026, 1, 5) << wall(2025, 12, 31, 18, 0) << 1;
        // Month 12 matches but the year is 2024 instead of 2025, so the year has to be compared
        // too.
        QTest::newRow("December of two years before") << QDate(2026, 1, 5) << wall(2024, 12, 15) << -1;
        QTest::newRow("same month of the year before") << QDate(2025, 6, 5) << wall(2024, 6, 15) << -1;
        QTest::newRow("two months back") << QDate(2025, 6, 5) << wall(2025, 4, 30, 23, 0) << -1;
    }

    void monthsOfTheStoredWallClock()
    {
        QFETCH(QDate, today);
        QFETCH(QDateTime, at);
        QFETCH(int, month);
        // The same time is used for a completed and a cancelled appointment, which shows what each
        // month counts: both appointments, but just the completed one's 80 as revenue.
        Appt completed = client(QStringLiteral("walk-in"), at, 80);
        Appt cancelled = completed;
        cancelled.status = QStringLiteral("cancelled");
        const Figures figures = compute({completed, cancelled}, {}, std::nullopt, today);
        // For month -1 both months are expected to be empty, so an appointment outside them cannot
        // slip into either.
        QCOMPARE(figures.thisMonth.count, month == 0 ? 2 : 0);
        QCOMPARE(figures.thisMonth.revenue, month == 0 ? 80.0 : 0.0);
        QCOMPARE(figures.previousMonth.count, month == 1 ? 2 : 0);
        QCOMPARE(figures.previousMonth.revenue, month == 1 ? 80.0 : 0.0);
    }

    // Services are ranked by how many completed appointments they have, with ties left in order of
    // first meeting.
    void popularServicesRankedByCount()
    {
        QList<Appt> appts;
        const QList<std::pair<QString, int>> counts{{"Coupe", 2}, {"Brushing", 3}, {"Soin", 2}, {"Couleur", 1}};
        int day = 1;
        for (const auto &[name, n] : counts) {
            for (int i = 0; i < n; ++i) {
                // The day counter runs on across services, so every appointment has its own date,
                // from June 16 for the first Coupe down to June 9 for Couleur. This makes the
                // order of first meeting certain.
                Appt a = client(QStringLiteral("walk-in"), wall(2025, 6, 17 - day++), 50);
                a.service = name;
                appts.append(a);
            }
        }
        // A copy of the newest appointment under another service name: being cancelled, it must
        // add no row to the ranking.
        Appt cancelled = appts.first();
        cancelled.status = QStringLiteral("cancelled");
        cancelled.service = QStringLiteral("Annulé");
        appts.append(cancelled);
        const Figures figures = compute(appts);
        QStringList names;
        for (const Figures::ServiceRow &row : figures.popularServices)
            names.append(row.name + QLatin1Char(':') + QString::number(row.count));
        // Equal counts keep the order first met, newest first: Coupe's were booked last.
        QCOMPARE(names, (QStringList{"Brushing:3", "Coupe:2", "Soin:2", "Couleur:1"}));
        // Three Brushing appointments at 50 each.
        QCOMPARE(figures.popularServices.first().revenue, 150.0);
    }

    // Groups completed appointments by client id. The walk-in at 900 and the one with an empty id
    // at 800 would both outrank amina, so their absence proves that they are left out and not just
    // ranked low.
    void clientRows()
    {
        const Figures figures = compute({
            client(QStringLiteral("amina"), wall(2025, 6, 12), 200, QStringLiteral("Amina (récent)")),
            client(QStringLiteral("amina"), wall(2025, 6, 3), 100, QStringLiteral("Amina B.")),
            client(QStringLiteral("amina"), wall(2025, 6, 1), 50),
            client(QStringLiteral("sara"), wall(2025, 6, 9), 300),
            client(QStringLiteral("sara"), wall(2025, 6, 4), 20, QString()),
            client(QStringLiteral("walk-in"), wall(2025, 6, 5), 900, QStringLiteral("Passante")),
            client(QString(), wall(2025, 6, 6), 800, QStringLiteral("Sans numéro")),
        });
        QCOMPARE(clientIds(figures.topClients), (QStringList{"amina", "sara"}));
        const Figures::ClientRow &amina = figures.topClients.first();
        // 200 + 100 + 50 puts amina ahead of sara, whose two visits add up to 320.
        QCOMPARE(amina.spent, 350.0);
        QCOMPARE(amina.visits, 3);
        // The oldest completed appointment that carries a name gives it.
        QCOMPARE(amina.name, std::optional<QString>(QStringLiteral("Amina B.")));
        // The first visit is June 1, although that appointment has no name: the date and the name
        // may come from different appointments.
        QCOMPARE(amina.firstVisit, cloud::Timestamp::fromDateTime(wall(2025, 6, 1)));
        // One of sara's appointments has no name and the other has an empty one; neither gives the
        // row a name.
        QVERIFY(!figures.topClients.last().name);
    }

    // The store gives the period in its own order: the figures walk it newest first whatever
    // the order of the list, so that a client keeps the name of its oldest named appointment,
    // and every list its order of first meeting.
    void anyOrderGivesTheFiguresOfTheNewestFirstList_data()
    {
        // The numbers are places in the sorted list, not in the list as written in the test. Each
        // row must hold every place from 0 to 7 once, or the totals would differ for the wrong
        // reason.
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("newest first") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        QTest::newRow("oldest first") << QList<int>{7, 6, 5, 4, 3, 2, 1, 0};
        QTest::newRow("shuffled") << QList<int>{4, 0, 7, 2, 5, 3, 1, 6};
    }

    // Computes the figures twice, from the sorted list and from a reordered one, and expects them
    // to agree. A few fixed values are checked as well, since two equal but wrong results would
    // otherwise pass.
    void anyOrderGivesTheFiguresOfTheNewestFirstList()
    {
        QFETCH(QList<int>, order);
        // The eight times all differ, so there is one newest-first order. With two equal times,
        // the result could depend on the order of the input.
        QList<Appt> appts{
            client(QStringLiteral("amina"), wall(2025, 6, 12), 200, QStringLiteral("Amina (récent)")),
            client(QStringLiteral("sara"), wall(2025, 6, 9), 300),
            client(QStringLiteral("amina"), wall(2025, 6, 3), 100, QStringLiteral("Amina B.")),
            client(QStringLiteral("walk-in"), wall(2025, 6, 2), 900, QStringLiteral("Passante")),
            client(QStringLiteral("amina"), wall(2025, 5, 30), 50),
            client(QStringLiteral("sara"), wall(2025, 5, 20), 20, QStringLiteral("Sara")),
            client(QStringLiteral("nour"), wall(2025, 6, 10), 70, QStringLiteral("Nour")),
            client(QStringLiteral("lina"), wall(2025, 6, 5), 60, QStringLiteral("Lina")),
        };
        appts[1].service = QStringLiteral("Coupe");
        appts[1].member = QStringLiteral("Lina");
        appts[3].status = QStringLiteral("cancelled");
        const QList<AppointmentModel> list = newestFirst(appts);
        QList<AppointmentModel> reordered;
        for (const int place : order)
            reordered.append(list[place]);
        // Both calls go straight to Figures::compute, because the local helper would sort the
        // reordered list again.
        const Figures whole = Figures::compute(list, {}, std::nullopt, Today);
        const Figures figures = Figures::compute(reordered, {}, std::nullopt, Today);
        QCOMPARE(figures.totalAppointments, whole.totalAppointments);
        QCOMPARE(figures.completedCount, whole.completedCount);
        QCOMPARE(figures.cancelledCount, whole.cancelledCount);
        QCOMPARE(figures.totalRevenue, whole.totalRevenue);
        QCOMPARE(figures.thisMonth.revenue, whole.thisMonth.revenue);
        QCOMPARE(figures.previousMonth.count, whole.previousMonth.count);
        QCOMPARE(clientIds(figures.topClients), clientIds(whole.topClients));
        QCOMPARE(clientIds(figures.newClients), clientIds(whole.newClients));
        // Amina and sara came first in May, so they are not new in June. Nour on June 10 is met
        // before lina on June 5.
        QCOMPARE(clientIds(figures.newClients), (QStringList{QStringLiteral("nour"), QStringLiteral("lina")}));
        QCOMPARE(clientIds(figures.recurringClients), clientIds(whole.recurringClients));
        for (qsizetype i = 0; i < whole.topClients.size(); ++i) {
            QCOMPARE(figures.topClients[i].name, whole.topClients[i].name);
            QCOMPARE(figures.topClients[i].firstVisit, whole.topClients[i].firstVisit);
        }
        QCOMPARE(figures.topClients.first().name, std::optional<QString>(QStringLiteral("Amina B.")));
        QCOMPARE(figures.popularServices.size(), whole.popularServices.size());
        QCOMPARE(figures.popularServices.first().name, whole.popularServices.first().name);
        // Just one completed appointment, sara's of June 9, has a member.
        QCOMPARE(figures.salesByEmployee.size(), 1);
    }

    // A client with a proper id and name still gets no row from cancelled or upcoming appointments
    // alone.
    void clientsNeedACompletedAppointment()
    {
        Appt cancelled = client(QStringLiteral("lina"), wall(2025, 6, 10), 100, QStringLiteral("Lina"));
        cancelled.status = QStringLiteral("cancelled");
        Appt upcoming = cancelled;
        upcoming.status = QStringLiteral("upcoming");
        const Figures figures = compute({cancelled, upcoming});
        QVERIFY(figures.topClients.isEmpty());
        QVERIFY(figures.recurringClients.isEmpty());
        QVERIFY(figures.newClients.isEmpty());
    }

    // Each row gives numbers of clients by name and visits. The share is the clients with at least
    // two visits over all clients, as a whole percent, whether or not they have a name.
    void recurringShare_data()
    {
        QTest::addColumn<int>("namedOnce");
        QTest::addColumn<int>("namedTwice");
        QTest::addColumn<int>("unnamedOnce");
        QTest::addColumn<int>("unnamedTwice");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("share");
        QTest::newRow("three of eight, 37.5 rounded up") << 5 << 3 << 0 << 0 << 3 << 38;
        // 4 of 9 clients is 44.4%, so 44. Leaving the unnamed client out of the total alone would
        // give 4 of 8, or 50.
        QTest::newRow("an unnamed recurring client counts on both sides") << 5 << 3 << 0 << 1 << 4 << 44;
        QTest::newRow("nobody named") << 0 << 0 << 1 << 1 << 1 << 50;
        // Here the same slip would give 4 of 2, or 200%, which is why the test also checks that
        // the share stays within 100.
        QTest::newRow("every client came back") << 0 << 2 << 0 << 2 << 4 << 100;
        // With no client the share is 0 instead of a division by zero.
        QTest::newRow("no client") << 0 << 0 << 0 << 0 << 0 << 0;
    }

    void recurringShare()
    {
        QFETCH(int, namedOnce);
        QFETCH(int, namedTwice);
        QFETCH(int, unnamedOnce);
        QFETCH(int, unnamedTwice);
        QFETCH(int, count);
        QFETCH(int, share);
        QList<Appt> appts;
        int n = 0;
        // Adds a group of clients with the same number of visits. The counter n is shared by the
        // four calls, so ids do not repeat between groups; a repeated id would merge two clients
        // and change both sides of the share.
        auto add = [&](int clients, int visits, bool named) {
            for (int c = 0; c < clients; ++c) {
                const QString id = QStringLiteral("c%1").arg(n++);
                for (int v = 0; v < visits; ++v) {
                    // The remainder keeps the hour between 9 and 16, whatever n is, and the visits
                    // of one client fall on successive days.
                    appts.append(client(id, wall(2025, 6, 1 + v, 9 + n % 8), 10 * (n + v),
                                        named ? std::optional<QString>(id.toUpper()) : std::nullopt));
                }
            }
        };
        add(namedOnce, 1, true);
        add(namedTwice, 2, true);
        add(unnamedOnce, 1, false);
        add(unnamedTwice, 2, false);
        const Figures figures = compute(appts);
        QCOMPARE(figures.recurringCount, count);
        QCOMPARE(figures.recurringShare, share);
        QVERIFY(figures.recurringShare <= 100);
        for (const Figures::ClientRow &row : figures.recurringClients)
            QVERIFY(row.visits >= 2);
    }

    // The same clients are ranked two ways: by visits for recurring ones and by money spent for
    // top ones.
    void recurringClientsRankedByVisits()
    {
        QList<Appt> appts;
        for (int v = 0; v < 2; ++v)
            appts.append(client(QStringLiteral("two"), wall(2025, 6, 10 + v), 500));
        for (int v = 0; v < 4; ++v)
            appts.append(client(QStringLiteral("four"), wall(2025, 6, 1 + v), 10));
        appts.append(client(QStringLiteral("once"), wall(2025, 6, 15), 1000));
        const Figures figures = compute(appts);
        QCOMPARE(clientIds(figures.recurringClients), (QStringList{"four", "two"}));
        // "once" and "two" have both spent 1000. The tie goes to the client met first, and June 15
        // comes before June 11 when walking from the newest.
        QCOMPARE(clientIds(figures.topClients), (QStringList{"once", "two", "four"}));
    }

    // A client is new when its first completed visit in the list falls in the current month.
    // "early" starts at midnight on June 1, the first moment that counts.
    void newClientsOfTheMonth()
    {
        // A period of several months: "old" came first in May, so is not new in June.
        const Figures figures = compute({
            client(QStringLiteral("old"), wall(2025, 6, 14)),
            client(QStringLiteral("fresh"), wall(2025, 6, 12)),
            client(QStringLiteral("early"), wall(2025, 6, 11)),
            client(QStringLiteral("fresh"), wall(2025, 6, 2)),
            client(QStringLiteral("old"), wall(2025, 5, 28)),
            client(QStringLiteral("may"), wall(2025, 5, 3)),
            client(QStringLiteral("early"), wall(2025, 6, 1, 0, 0)),
        });
        // In the order first met, newest appointment first; not sorted.
        QCOMPARE(clientIds(figures.newClients), (QStringList{"fresh", "early"}));
    }

    // Groups completed sales by member name and ranks them by revenue. Karim comes first with 300
    // against 250, although Nadia is met first and has more sales.
    void salesByEmployee()
    {
        auto with = [](const std::optional<QString> &member, double price, const QString &clientId) {
            Appt a = client(clientId, wall(2025, 6, 10), price);
            a.member = member;
            return a;
        };
        // If this cancelled sale counted, Nadia would lead with 5250.
        Appt cancelled = with(QStringLiteral("Nadia"), 5000, QStringLiteral("x"));
        cancelled.status = QStringLiteral("cancelled");
        const Figures figures = compute({
            with(QStringLiteral("Nadia"), 100, QStringLiteral("walk-in")),
            with(QStringLiteral("Karim"), 300, QStringLiteral("c1")),
            with(QStringLiteral("Nadia"), 150, QStringLiteral("c2")),
            with(std::nullopt, 1000, QStringLiteral("c3")),
            with(QString(), 1000, QStringLiteral("c4")),
            cancelled,
        });
        QCOMPARE(figures.salesByEmployee.size(), 2);
        QCOMPARE(figures.salesByEmployee[0].name, QStringLiteral("Karim"));
        QCOMPARE(figures.salesByEmployee[1].name, QStringLiteral("Nadia"));
        QCOMPARE(figures.salesByEmployee[1].revenue, 250.0);
        QCOMPARE(figures.salesByEmployee[1].count, 2);
    }

    // One walk-in with a name and a member reaches the revenue, the month, the services and the
    // employees. Even with a name it makes no client row.
    void walkInsCountEverywhereButInClients()
    {
        Appt walkIn = client(QStringLiteral("walk-in"), wall(2025, 6, 10), 120, QStringLiteral("Passante"));
        walkIn.member = QStringLiteral("Nadia");
        const Figures figures = compute({walkIn});
        QCOMPARE(figures.totalRevenue, 120.0);
        QCOMPARE(figures.averageTicket, 120.0);
        QCOMPARE(figures.thisMonth.revenue, 120.0);
        QCOMPARE(figures.popularServices.size(), 1);
        QCOMPARE(figures.salesByEmployee.size(), 1);
        QVERIFY(figures.topClients.isEmpty());
        QVERIFY(figures.newClients.isEmpty());
    }

    // Rows of orders and the expected shop figures. Confirmed and delivered orders count as sold;
    // pending ones have their own count.
    void shop_data()
    {
        QTest::addColumn<QList<OrderModel>>("orders");
        QTest::addColumn<bool>("present");
        QTest::addColumn<double>("revenue");
        QTest::addColumn<int>("sold");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("pickup");
        QTest::addColumn<int>("delivery");
        // No order at all means no shop figures, while a single cancelled order, in the next row,
        // gives figures that are all zero.
        QTest::newRow("no order") << QList<OrderModel>() << false << 0.0 << 0 << 0 << 0 << 0;
        QTest::newRow("only cancelled") << QList<OrderModel>{order(QStringLiteral("cancelled"), 500)} << true << 0.0
                                        << 0 << 0 << 0 << 0;
        QTest::newRow("delivered with its fee")
            << QList<OrderModel>{order(QStringLiteral("delivered"), 200, 30, QStringLiteral("delivery"))} << true
            << 230.0 << 1 << 0 << 0 << 1;
        // Revenue is 100 + (50 + 20) + 10 = 180 from three sold orders. The pending order is a
        // pickup too but is not in the pickup count, and "courier" falls in neither delivery
        // count, so pickup and delivery together may be less than sold.
        QTest::newRow("every status")
            << QList<OrderModel>{order(QStringLiteral("pending"), 70),
                                 order(QStringLiteral("confirmed"), 100, 0, QStringLiteral("pickup")),
                                 order(QStringLiteral("delivered"), 50, 20, QStringLiteral("delivery")),
                                 order(QStringLiteral("delivered"), 10, 0, QStringLiteral("courier")),
                                 order(QStringLiteral("cancelled"), 400)}
            << true << 180.0 << 3 << 1 << 1 << 1;
    }

    void shop()
    {
        QFETCH(QList<OrderModel>, orders);
        QFETCH(bool, present);
        QFETCH(double, revenue);
        QFETCH(int, sold);
        QFETCH(int, pending);
        QFETCH(int, pickup);
        QFETCH(int, delivery);
        const Figures figures = compute({}, orders);
        QCOMPARE(figures.shop.has_value(), present);
        // The remaining columns have no meaning for an absent shop, and reading through the empty
        // optional would be undefined.
        if (!present)
            return;
        QCOMPARE(figures.shop->revenue, revenue);
        QCOMPARE(figures.shop->soldCount, sold);
        QCOMPARE(figures.shop->pendingCount, pending);
        QCOMPARE(figures.shop->pickupCount, pickup);
        QCOMPARE(figures.shop->deliveryCount, delivery);
    }

    // Products are merged by name: the oil has the ids p1 and p9 but gives one row. The pending
    // order's 50 shampoos must not count, or shampoo would come first with 51.
    void topProductsByName()
    {
        const Figures figures = compute({},
                                        {order(QStringLiteral("delivered"), 0, 0, QStringLiteral("pickup"),
                                               {line(QStringLiteral("Huile d'argan"), 80, 2, QStringLiteral("p1")),
                                                line(QStringLiteral("Shampooing"), 40, 1, QStringLiteral("p2"))}),
                                         order(QStringLiteral("confirmed"), 0, 0, QStringLiteral("pickup"),
                                               {line(QStringLiteral("Huile d'argan"), 90, 3, QStringLiteral("p9"))}),
                                         order(QStringLiteral("pending"), 0, 0, QStringLiteral("pickup"),
                                               {line(QStringLiteral("Shampooing"), 40, 50, QStringLiteral("p2"))})});
        const QList<Figures::ProductRow> &rows = figures.shop->topProducts;
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].name, QStringLiteral("Huile d'argan"));
        QCOMPARE(rows[0].quantity, 5);
        // Each item is valued at its own order's price, 160 + 270 = 430, and the order totals of
        // zero play no part.
        QCOMPARE(rows[0].revenue, 2 * 80.0 + 3 * 90.0);
        QCOMPARE(rows[1].quantity, 1);
    }

    // Ratings and their text with one decimal. A salon without reviews still shows "0.0", unlike a
    // missing salon, which has no review figures.
    void reviewsAndCurrency_data()
    {
        QTest::addColumn<double>("rating");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole rating") << 4.0 << qint64(12) << "4.0";
        QTest::newRow("no reviews") << 0.0 << qint64(0) << "0.0";
        // 4.25 is exact in binary, so this is a true half and goes up to 4.3.
        QTest::newRow("half away from zero") << 4.25 << qint64(3) << "4.3";
        // The double nearest to 4.35 lies slightly below it, so it rounds to 4.3. Scaling by ten
        // before rounding could turn it into a half and give 4.4.
        QTest::newRow("just under the half") << 4.35 << qint64(3) << "4.3";
    }

    void reviewsAndCurrency()
    {
        QFETCH(double, rating);
        QFETCH(qint64, count);
        QFETCH(QString, text);
        SalonModel salon;
        salon.rating = rating;
        salon.reviewCount = count;
        // Differs from the fallback MAD, so the check shows that the salon's currency is used.
        salon.currency = QStringLiteral("EUR");
        const Figures figures = compute({}, {}, salon);
        QVERIFY(figures.reviews);
        QCOMPARE(figures.reviews->ratingText(), text);
        QCOMPARE(figures.reviews->count, count);
        QCOMPARE(figures.currency, QStringLiteral("EUR"));
    }
};

// The test class is defined in this source file, so the moc output has to be included after it.
QTEST_MAIN(StatisticsFiguresTest)
#include "statistics_figures_test.moc"
