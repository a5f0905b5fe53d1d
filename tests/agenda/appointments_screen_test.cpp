// The appointments page on the embedded backend: the status filter and the search over the
// period's list, a live update that changes a row in place, and a period longer than a page.
#include "agenda/agenda_fixture.h"

#include "platform/clock.h"
#include "platform/sync_wait.h"
#include "providers/owner_providers.h"
#include "providers/periods.h"
#include "screens/appointments/appointments_list_model.h"
#include "screens/appointments/appointments_screen.h"
#include "theme/app_theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// A Wednesday. init() sets the clock to 8:00 on this day, and the dates in the tests are counted
// from it.
const QDate kToday(2025, 6, 11);

// The appointment of `row` once read: a row that a search found before the loaded pages is
// read again by its id when first asked for. An empty one when it never comes.
AppointmentModel shownAt(const AppointmentsScreen *page, int row)
{
    std::optional<AppointmentModel> a;
    // Each poll asks for the row again until the model has it, so a row that is still being read
    // is waited for and one already loaded comes back at once.
    if (!QTest::qWaitFor([&] { return bool(a = page->model()->appointmentAt(row)); }))
        return AppointmentModel();
    return *a;
}

// Reads the rows from top to bottom, so comparing the result checks the order too. A "-" stands
// for an appointment without a client name.
QStringList clientsShown(const AppointmentsScreen *page)
{
    QStringList names;
    // The row count is read again on each turn, since shownAt() may run the event loop while it
    // waits.
    for (int row = 0; row < page->model()->rowCount(); ++row)
        names.append(shownAt(page, row).clientName.value_or(QStringLiteral("-")));
    return names;
}

void add(AgendaFixture &f, const QString &salonId, int hour, const QString &status, const QString &service,
         const QString &client = QString())
{
    cloud::ValueMap extra{{QStringLiteral("serviceName"), service}};
    // A null client leaves the field out of the document altogether, which gives the "-" row in
    // the filter test.
    if (!client.isNull())
        extra.insert(QStringLiteral("clientName"), client);
    f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday, QTime(hour, 0)), status, 100, extra);
}

// `count` appointments an hour apart back from today's 20:00, every tenth cancelled; the oldest
// one's service is "Ancien soin".
void addMany(AgendaFixture &f, const QString &salonId, int count)
{
    const QDateTime newest = DashboardFixture::wallClock(kToday, QTime(20, 0));
    // `written` runs on across the batches and is the index of the appointment, while `i` only
    // counts the writes of the current batch. A batch holds at most kMaxWrites, so a larger count
    // takes several.
    for (int written = 0; written < count;) {
        cloud::WriteBatch batch = f.backend().database().batch();
        for (int i = 0; i < cloud::WriteBatch::kMaxWrites && written < count; ++i, ++written) {
            // Dates go back as the index grows, so the last index is the oldest appointment: 1999
            // when 2,000 are added.
            const QString service = written == count - 1 ? QStringLiteral("Ancien soin") : QStringLiteral("Brushing");
            // The index is padded to five digits, so 7 gives "appt00007"; the removal test builds
            // the same ids. Indexes that divide by ten are cancelled, which makes 200 of 2,000.
            // Index 1999 is 1,999 hours before the newest, a little over 83 days, so the whole set
            // stays within the last year.
            batch.set(
                f.backend().database().doc(QStringLiteral("appointments/appt%1").arg(written, 5, 10, QChar('0'))),
                {{QStringLiteral("salonId"), salonId},
                 {QStringLiteral("clientId"), QStringLiteral("walk-in")},
                 {QStringLiteral("clientName"), QStringLiteral("Cliente %1").arg(written)},
                 {QStringLiteral("serviceName"), service},
                 {QStringLiteral("price"), 100},
                 {QStringLiteral("durationMinutes"), 30},
                 {QStringLiteral("status"), written % 10 ? QStringLiteral("upcoming") : QStringLiteral("cancelled")},
                 {QStringLiteral("dateTime"), cloud::Timestamp::fromDateTime(newest.addSecs(-3600 * written))},
                 {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        }
        // Each batch is stored before the next one is built, so the whole set is there when the
        // function returns.
        syncWait(batch.commit());
    }
}

// The list on "last year" over 2,000 appointments (see addMany).
AppointmentsScreen *openLastYearOf2000(AgendaFixture &f, const QString &salonId)
{
    // The order matters: the appointments are stored and the period is chosen before the page is
    // built, so its first read already covers last year with all 2,000.
    addMany(f, salonId, 2000);
    f.container().set(appointmentsPeriodProvider, AppointmentsPeriod::lastYear);
    auto *page = new AppointmentsScreen(f.container());
    f.show(page);
    return page;
}

// Asks for pages as a view scrolled to the end would, until the period is read.
void readToTheEnd(AppointmentsListModel *model)
{
    // The empty braces are the root index, as for any flat list model.
    while (model->canFetchMore({})) {
        model->fetchMore({});
        // The next page is asked for only when the last one has arrived. On a timeout the macro
        // leaves this function, and the caller's check of the row count then tells.
        QTRY_VERIFY(!model->pages()->isLoading());
    }
}

} // namespace

class AppointmentsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows, so the periods are
    // worked out from the same day whenever the tests run.
    void init() { ProviderFixture::setNow(QDateTime(kToday, QTime(8, 0), Qt::LocalTime).toUTC()); }
    void cleanup() { ProviderFixture::restoreClock(); }

    void filterAndSearch_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        // Newest first, from 13:00 back to 10:00. The "-" is the appointment without a client,
        // whose status is "no-show".
        const QStringList all{"-", "Hélène", "COUPE Salma", "Lina"};
        QTest::newRow("everything, newest first") << "all"
                                                  << "" << all;
        QTest::newRow("spaces filter nothing") << "all"
                                               << "   " << all;
        // The leading space is ignored. "-" and Lina match by their services, "Coupe homme" and
        // "Coupe femme", and Salma by her name, as her service is "Brushing".
        QTest::newRow("service or client, case ignored") << "all"
                                                         << " coupe" << QStringList{"-", "COUPE Salma", "Lina"};
        QTest::newRow("accents are not folded") << "all"
                                                << "helene" << QStringList{};
        // Lower-casing covers accented letters too: "HÉL" becomes "hél" and is found in "hélène".
        QTest::newRow("accented search") << "all"
                                         << "HÉL" << QStringList{"Hélène"};
        QTest::newRow("completed only") << "completed"
                                        << "" << QStringList{"COUPE Salma"};
        // The "no-show" appointment has no filter of its own, so it must not slip in here beside
        // the cancelled one.
        QTest::newRow("another code only under all") << "cancelled"
                                                     << "" << QStringList{"Hélène"};
        QTest::newRow("status and search") << "upcoming"
                                           << "coupe" << QStringList{"Lina"};
    }

    void filterAndSearch()
    {
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        add(f, salonId, 10, QStringLiteral("upcoming"), QStringLiteral("Coupe femme"), QStringLiteral("Lina"));
        add(f, salonId, 11, QStringLiteral("completed"), QStringLiteral("Brushing"), QStringLiteral("COUPE Salma"));
        add(f, salonId, 12, QStringLiteral("cancelled"), QStringLiteral("Soin"), QStringLiteral("Hélène"));
        add(f, salonId, 13, QStringLiteral("no-show"), QStringLiteral("Coupe homme"));
        auto *page = new AppointmentsScreen(f.container());
        f.show(page);
        // The four appointments must have been counted before filtering, or the check right after
        // the typing would run on an unfinished list.
        QTRY_COMPARE(page->model()->totalCount(), 4);

        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("appointmentsStatus_") + status), Qt::LeftButton);
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch")), search);
        // Compared without waiting for the store: the rows already loaded must be filtered as soon
        // as the button is clicked and the text typed.
        QCOMPARE(clientsShown(page), shown);
        // The same once the store has answered for the status alone and the period is read.
        QTRY_VERIFY(!page->model()->pages()->isLoading() && !page->model()->isReadingPeriod());
        QCOMPARE(clientsShown(page), shown);
        // The count is the period's, whatever the filters.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsCount"))->text(), QStringLiteral("4 total"));
        // Checked both ways: the message shows for an empty list and is hidden otherwise.
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsEmpty"))->isVisible(), shown.isEmpty());
        if (shown.isEmpty())
            QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsEmpty"))->text(),
                     QStringLiteral("Aucun rendez-vous trouvé."));
    }

    void aWriteElsewhereUpdatesTheRowInPlace()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        QStringList ids;
        // Dates run from Wednesday to Sunday of the same week, at 8:00 to 19:00. Odd indexes get
        // "Coupe", so the search below keeps 40 of the 80.
        for (int i = 0; i < 80; ++i) {
            ids.append(f.dashboard().addAppointment(
                salonId, DashboardFixture::wallClock(kToday.addDays(i % 5), QTime(8 + i % 12, 0)),
                QStringLiteral("upcoming"), 100,
                {{QStringLiteral("clientName"), QStringLiteral("Cliente %1").arg(i)},
                 {QStringLiteral("serviceName"), i % 2 ? QStringLiteral("Coupe") : QStringLiteral("Soin")}}));
        }
        auto *page = new AppointmentsScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->model()->totalCount(), 80);
        auto *search = page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch"));
        QTest::keyClicks(search, QStringLiteral("coupe"));
        // The search covers the whole period, so its row count is final only when the period has
        // been read.
        QTRY_VERIFY(!page->model()->isReadingPeriod());
        QCOMPARE(page->model()->rowCount(), 40);
        QScrollBar *bar = page->list()->verticalScrollBar();
        // The view lays out its rows lazily; this does it now, so the scroll bar has its range
        // before it is moved.
        page->list()->doItemsLayout();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        // Takes the row in the middle of the visible part, so the update hits something on show,
        // away from the top.
        const int row = page->list()->indexAt(page->list()->viewport()->rect().center()).row();
        QVERIFY(row > 0);
        const QString id = shownAt(page, row).id;

        // The spies start after the search and the scrolling, so they record only what the write
        // below causes.
        QSignalSpy resets(page->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page->model(), &QAbstractItemModel::dataChanged);
        f.backend().patch(QStringLiteral("appointments/") + id,
                          {{QStringLiteral("status"), QStringLiteral("completed")}});
        // shownAt() asks the model anew on each try, so this waits for the live update to reach
        // the row.
        QTRY_COMPARE(shownAt(page, row).status, QStringLiteral("completed"));
        QCOMPARE(shownAt(page, row).id, id);
        // A reset would lose the scroll position; the update must come as a change of data
        // instead.
        QVERIFY(resets.isEmpty());
        QVERIFY(!changes.isEmpty());
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(search->text(), QStringLiteral("coupe"));
        QCOMPARE(page->model()->rowCount(), 40);

        // Another period keeps the status filter and the search.
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("appointmentsStatus_completed")), Qt::LeftButton);
        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("appointmentsPeriod_3")), Qt::LeftButton);
        // The patched appointment is the only completed one and its service is "Coupe", so one row
        // is left. If the status filter were lost, the other matches would come back.
        QTRY_COMPARE(page->model()->rowCount(), 1);
        QCOMPARE(search->text(), QStringLiteral("coupe"));
    }

    // A period chip's mark moves over a moment; a status chip's changes at once.
    void thePeriodMarkMovesWhereTheStatusMarkChangesAtOnce()
    {
        AgendaFixture f;
        f.signInOwner();
        auto *page = new AppointmentsScreen(f.container());
        f.show(page);
        // Grabs the chip and reads one pixel near its left edge, at mid-height, where the fill
        // shows and not the text.
        const auto fillOf = [page](const QString &name) {
            auto *chip = page->findChild<QWidget *>(name);
            // The pointer left over it by the click would shade it.
            chip->setAttribute(Qt::WA_UnderMouse, false);
            return chip->grab().toImage().pixelColor(5, chip->height() / 2);
        };
        const QColor white(Qt::white);
        const QColor marked = AppTheme::scheme().primaryContainer;
        // The chips are named after the number of their period in the enum.
        const QString period = QStringLiteral("appointmentsPeriod_%1").arg(int(AppointmentsPeriod::lastYear));
        QCOMPARE(fillOf(period), white);
        QTest::mouseClick(page->findChild<QWidget *>(period), Qt::LeftButton);
        // Taken right after the click, while the mark is still on its way; the next line waits for
        // it to arrive.
        QVERIFY(fillOf(period) != marked);
        QTRY_COMPARE(fillOf(period), marked);

        const QString status = QStringLiteral("appointmentsStatus_completed");
        QTest::mouseClick(page->findChild<QWidget *>(status), Qt::LeftButton);
        // No wait here, unlike for the period: the status chip must have its final colour straight
        // after the click.
        QCOMPARE(fillOf(status), marked);
    }

    // Bookings before the oldest page read, where no page sees them, count in the total, also
    // while the list shows another status.
    void theTotalFollowsBookingsOutsideTheLoadedPages()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        AppointmentsScreen *page = openLastYearOf2000(f, salonId);
        QTRY_COMPARE(page->model()->totalCount(), 2000);
        // The date lies in the past, but `createdAt` is the test's present time, later than the
        // fixed one addMany() writes: a booking made now for an earlier day.
        auto book = [&](int daysAgo) {
            f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday.addDays(-daysAgo), QTime(10, 0)),
                                         QStringLiteral("upcoming"), 100,
                                         {{QStringLiteral("createdAt"), cloud::Timestamp::fromDateTime(Clock::now())}});
        };
        const QDateTime oldestRead = shownAt(page, page->model()->rowCount() - 1).dateTime.toDateTime();
        // Makes sure that the booking 200 days back, in November 2024, really falls before the
        // oldest row read. If a page reached that far, the test would prove nothing about the
        // total.
        QVERIFY(oldestRead > DashboardFixture::wallClock(kToday.addDays(-200), QTime(10, 0)));

        book(200);
        // 2,000 and the new booking. The label is checked apart from the model, as it has to
        // follow the change too.
        QTRY_COMPARE(page->model()->totalCount(), 2001);
        QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsCount"))->text(),
                     QStringLiteral("2001 total"));

        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("appointmentsStatus_cancelled")), Qt::LeftButton);
        // The list must have settled on the cancelled appointments first, so the next booking
        // arrives while that filter is in force.
        QTRY_VERIFY(!page->model()->pages()->isLoading());
        // An upcoming booking, which the cancelled list cannot show, 250 days back and still
        // within last year: only the total can tell of it.
        book(250);
        QTRY_COMPARE(page->model()->totalCount(), 2002);
    }

    // A deletion or a move out of the period made elsewhere, before the oldest page read,
    // reaches no live query: the total counts it when the page is shown again.
    void theTotalFollowsRemovalsOutsideTheLoadedPagesWhenShownAgain()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        AppointmentsScreen *page = openLastYearOf2000(f, salonId);
        QTRY_COMPARE(page->model()->totalCount(), 2000);
        QTRY_VERIFY(!page->model()->pages()->isLoading());
        // Kept for two checks: that the removed appointment lies before it, and that the loaded
        // rows still end there afterwards.
        const QDateTime oldestRead = shownAt(page, page->model()->rowCount() - 1).dateTime.toDateTime();
        // Builds the id as addMany() does, with the index padded to five digits: 1500 gives
        // "appt01500".
        auto appointment = [&](int index) {
            return f.backend().database().doc(QStringLiteral("appointments/appt%1").arg(index, 5, 10, QChar('0')));
        };
        const AppointmentModel removed = AppointmentModel::fromDocument(syncWait(appointment(1500).get()));
        // Index 1500 is 1,500 hours before the newest, 62 and a half days. Index 1600 is older
        // still, so this one check covers both changes below.
        QVERIFY(removed.dateTime.toDateTime() < oldestRead);

        syncWait(appointment(1500).remove());
        // Three years back is outside last year, so for the period this counts as a removal: 2,000
        // less the deleted one and the moved one gives 1,998.
        syncWait(appointment(1600).update(
            {{QStringLiteral("dateTime"),
              cloud::Timestamp::fromDateTime(DashboardFixture::wallClock(kToday.addYears(-3), QTime(10, 0)))}}));
        // Hiding and showing the page is what makes it count again; the two writes alone would
        // leave the old total.
        page->hide();
        page->show();
        QTRY_COMPARE(page->model()->totalCount(), 1998);
        QTRY_COMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsCount"))->text(),
                     QStringLiteral("1998 total"));
        // The rows on show stay as they were.
        QCOMPARE(shownAt(page, page->model()->rowCount() - 1).dateTime.toDateTime(), oldestRead);
    }

    void aLongPeriodIsReadPageByPage_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("rows");
        // The expected rows follow from addMany(): all 2,000, the 200 whose index divides by ten,
        // and the one "Ancien soin" at index 1999. "Cliente" does not contain "ancien", so no
        // client name adds to the last.
        QTest::newRow("every status") << "all"
                                      << "" << 2000;
        QTest::newRow("one status, asked of the store") << "cancelled"
                                                        << "" << 200;
        QTest::newRow("a search found in the oldest page only") << "all"
                                                                << "ancien" << 1;
    }

    void aLongPeriodIsReadPageByPage()
    {
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(int, rows);
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        AppointmentsScreen *page = openLastYearOf2000(f, salonId);
        QTRY_COMPARE(page->model()->totalCount(), 2000);
        // Checked before any scrolling or fetching: opening the page must not load more than one
        // page of rows.
        QVERIFY(page->model()->rowCount() <= AppointmentPages::kMaxPage);

        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("appointmentsStatus_") + status), Qt::LeftButton);
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch")), search);
        // Choosing a status may start a new read, which has to end before more pages are asked
        // for.
        QTRY_VERIFY(!page->model()->pages()->isLoading());
        readToTheEnd(page->model());
        // Waited for, since the rows of a search come from the read of the whole period and may
        // arrive after the pages.
        QTRY_COMPARE(page->model()->rowCount(), rows);
        // Newest first, each once, across the pages' bounds.
        QSet<QString> ids;
        for (int row = 0; row < rows; ++row) {
            const AppointmentModel a = shownAt(page, row);
            ids.insert(a.id);
            // The dates are an hour apart, so each row must be strictly older than the one above.
            // A row repeated or misplaced where two pages meet breaks this.
            if (row > 0)
                QVERIFY(a.dateTime < shownAt(page, row - 1).dateTime);
            if (status != QLatin1String("all"))
                QCOMPARE(a.status, status);
        }
        // A set keeps one copy of each id, so a size equal to the row count means that no
        // appointment is listed twice.
        QCOMPARE(ids.size(), rows);
        QCOMPARE(page->model()->totalCount(), 2000);
    }

    // A search needs the whole period: the appointment of the period's first day is found while
    // only the newest page is read, whatever the view asked for.
    void theSearchFindsThePeriodsFirstDay_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        // "ancienne" is found in the contact's name only, as the "Ancien soin" that addMany()
        // writes is too short to contain it.
        QTest::newRow("by the private contact's name") << "all"
                                                       << "ancienne" << QStringList{"Ancienne cliente"};
        // "ancien" is also in the "Ancien soin" of addMany(), but that one is "upcoming", since
        // 1999 does not divide by ten. With "completed" only the first day's appointment is left.
        QTest::newRow("by service, with the status") << "completed"
                                                     << "Ancien" << QStringList{"Ancienne cliente"};
        QTest::newRow("another status finds none") << "cancelled"
                                                   << "ancienne" << QStringList{};
    }

    void theSearchFindsThePeriodsFirstDay()
    {
        QFETCH(QString, status);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        addMany(f, salonId, 2000);
        // Taken from the same function and day as the period itself, so the appointment stays on
        // the very edge of the range if the period's rule changes.
        const QDate firstDay = appointmentsPeriodRange(AppointmentsPeriod::lastYear, kToday).start.date();
        const QString id = f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(firstDay, QTime(9, 30)),
                                                        QStringLiteral("completed"), 80,
                                                        {{QStringLiteral("serviceName"), QStringLiteral("Soin")},
                                                         {QStringLiteral("clientId"), QStringLiteral("client-7")}});
        // The name and phone are written only to the private contact document, not to the
        // appointment, so finding this client shows that the search reads the contacts too.
        f.backend().put(QStringLiteral("appointments/%1/private/contact").arg(id),
                        {{QStringLiteral("clientName"), QStringLiteral("Ancienne cliente")},
                         {QStringLiteral("clientPhone"), QStringLiteral("+212600000007")}});
        // Set once the data is complete, so the page's first read of last year already includes
        // the first day.
        f.container().set(appointmentsPeriodProvider, AppointmentsPeriod::lastYear);
        auto *page = new AppointmentsScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->model()->totalCount(), 2001);
        QTRY_VERIFY(!page->model()->pages()->isLoading());
        const qsizetype firstPage = page->model()->pages()->appointments().size();
        QVERIFY(firstPage <= AppointmentPages::kMaxPage);

        QTest::mouseClick(page->findChild<QWidget *>(QStringLiteral("appointmentsStatus_") + status), Qt::LeftButton);
        // The read for the chosen status has to end before the typing, so that the rest of the
        // test waits for the search alone.
        QTRY_VERIFY(!page->model()->pages()->isLoading());
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch")), search);
        QTRY_VERIFY(!page->model()->isReadingPeriod());
        QCOMPARE(clientsShown(page), shown);
        // The pages still hold no more than one page of appointments, so the match came from the
        // period's read and not from fetching page after page.
        QVERIFY(page->model()->pages()->appointments().size() <= AppointmentPages::kMaxPage);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsCount"))->text(), QStringLiteral("2001 total"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appointmentsEmpty"))->isVisible(), shown.isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(shownAt(page, 0).id, id);
            // The phone comes from the private contact as well, and must reach the row that the
            // list draws.
            QCOMPARE(page->model()->data(page->model()->index(0), AppointmentsListModel::PhoneRole).toString(),
                     QStringLiteral("+212600000007"));
        }

        // The search cleared, the list is the pages' again.
        page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch"))->clear();
        // Checked at once: clearing the search must bring back the loaded page without a new wait,
        // and not the whole period's rows.
        QVERIFY(page->model()->rowCount() <= AppointmentPages::kMaxPage);
        QVERIFY(page->model()->rowCount() > 0);
    }

    // Without a search, the read of the whole period in the background changes no row, so the
    // list is shown once, with its first page, and its end redraws nothing.
    void theEndOfThePeriodsReadChangesNothingWithoutASearch()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        addMany(f, salonId, 2000);
        f.container().set(appointmentsPeriodProvider, AppointmentsPeriod::lastYear);
        auto *page = new AppointmentsScreen(f.container());
        // The spies are attached before the page is shown, so they also record the first filling
        // of the list.
        QSignalSpy shown(page, &AppointmentsScreen::listShown);
        QSignalSpy resets(page->model(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page->model(), &QAbstractItemModel::dataChanged);
        f.show(page);
        QTRY_COMPARE(page->model()->totalCount(), 2000);
        // Both reads have to be over, or a late redraw would come after the counts below and go
        // unseen.
        QTRY_VERIFY(!page->model()->isReadingPeriod() && !page->model()->pages()->isLoading());
        QCOMPARE(shown.count(), 1);
        // The one reset is the first page coming in; a second would mean that the end of the
        // period's read had rebuilt the list.
        QCOMPARE(resets.count(), 1);
        QVERIFY(changes.isEmpty());
    }

    // A search typed before the period's read ends shows the progress ring, then every match
    // at once.
    void aSearchWaitsForThePeriodsReadWithTheRing()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        addMany(f, salonId, 2000);
        f.container().set(appointmentsPeriodProvider, AppointmentsPeriod::lastYear);
        auto *page = new AppointmentsScreen(f.container());
        auto *search = page->findChild<QLineEdit *>(QStringLiteral("appointmentsSearch"));
        auto *ring = page->findChild<QWidget *>(QStringLiteral("appointmentsProgress"));
        // Typed as soon as the salon has come, and with it the read started.
        QObject context;
        // Both flags are set inside the callbacks and checked in the test's body, because a
        // failing QVERIFY in a lambda would only leave the lambda.
        bool typed = false;
        bool waited = false;
        f.container().listen(ownerSalonProvider, &context,
                             [&](const state::AsyncValue<std::optional<SalonModel>> &salon) {
                                 // Skips the notifications before the salon is there, and those
                                 // after the text has been typed once.
                                 if (typed || !salon.hasValue() || !*salon.value())
                                     return;
                                 // Set before the typing is scheduled, so another notification
                                 // cannot type the text a second time.
                                 typed = true;
                                 // Put off until the current notifications are done, so the page
                                 // has also heard of the salon and its read has begun when the
                                 // keys arrive.
                                 f.container().afterNotifications(&context, [&] {
                                     QTest::keyClicks(search, QStringLiteral("cliente 19"));
                                     // Noted right after the typing, as the ring may be gone by
                                     // the time the test waits again. isVisibleTo(page) asks about
                                     // the ring within the page, whether or not the page itself is
                                     // on screen yet.
                                     waited = page->model()->isSearchWaiting() && ring->isVisibleTo(page);
                                 });
                             });
        f.show(page);
        QTRY_VERIFY(typed);
        QTRY_VERIFY(!page->model()->isSearchWaiting());
        QVERIFY(waited);
        QVERIFY(!page->model()->isReadingPeriod());
        QVERIFY(!ring->isVisible());
        // Cliente 19 and Cliente 190 to 199, 1900 to 1999, newest first across the months read.
        QStringList newestFirst{QStringLiteral("Cliente 19")};
        // The text matches 1 + 10 + 100 = 111 names. "Cliente 119" is not among them, as "cliente
        // 19" must appear unbroken. A higher number is an older appointment, so counting up is
        // newest first.
        for (int n = 190; n < 200; ++n)
            newestFirst.append(QStringLiteral("Cliente %1").arg(n));
        for (int n = 1900; n < 2000; ++n)
            newestFirst.append(QStringLiteral("Cliente %1").arg(n));
        QCOMPARE(clientsShown(page), newestFirst);
        QVERIFY(page->list()->isVisible());

        // Once read, a new search is answered at once, and the read is kept when it is cleared.
        search->clear();
        QTest::keyClicks(search, QStringLiteral("ancien soin"));
        // Compared without a wait: the period is in memory by now, so the answer must not need
        // another read.
        QCOMPARE(clientsShown(page), QStringList{QStringLiteral("Cliente 1999")});
        QVERIFY(!ring->isVisible());

        // Another period keeps the search, which waits for that period's read.
        QTest::mouseClick(
            page->findChild<QWidget *>(QStringLiteral("appointmentsPeriod_%1").arg(int(AppointmentsPeriod::lastWeek))),
            Qt::LeftButton);
        // Checked straight after the click: the kept search cannot be answered from the old
        // period's read, so the ring must be back at once.
        QVERIFY(ring->isVisible());
        QTRY_VERIFY(!page->model()->isSearchWaiting());
        QCOMPARE(search->text(), QStringLiteral("ancien soin"));
        // The only "Ancien soin" is from March, well before last week. No row is the right answer
        // here, and the empty message must take the ring's place.
        QCOMPARE(page->model()->rowCount(), 0);
        QVERIFY(page->findChild<QLabel *>(QStringLiteral("appointmentsEmpty"))->isVisible());
    }
};

QTEST_MAIN(AppointmentsScreenTest)
#include "appointments_screen_test.moc"
