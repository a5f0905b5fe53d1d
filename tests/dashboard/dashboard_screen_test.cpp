/*
 * Drives the dashboard screen against the embedded backend with the clock set to a known moment,
 * then reads labels, tiles and bars back by object name and compares them with the expected French
 * texts. One fixture serves the whole run, while init() and cleanup() give every test its own
 * container and screen. A test that needs a salon signs an owner in and writes appointments before
 * calling open(). Data reaches the page through the event loop, so the first check of a loaded
 * figure waits with a QTRY macro, and plain comparisons follow once that data is known to be on
 * show.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/settings/preferences.h"
#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/dashboard/owner_setup_card.h"
#include "screens/dashboard/owner_tasks_card.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/appointment_tile.h"
#include "widgets/stat_card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace {

// Wednesday June 11, 2025: 11:00 in New York (the computer), 16:00 in Casablanca (the salon).
const QDateTime Now(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc());
const QDate Today(2025, 6, 11);
// The first of the seven days, six days before the salon's today.
const QDate WindowStart(2025, 6, 5);

// Looks through all descendants of root. A label that isn't there gives "<missing name>" instead
// of a null access, so the comparison fails with a message that says which widget was absent.
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Finds the card first and searches only inside it, because the line names, such as statCardValue,
// are the same in the different cards. The missing text names the card or the line, whichever was
// not found.
QString cardLine(const QWidget *root, const QString &card, const char *line)
{
    auto *stat = root->findChild<StatCard *>(card);
    return stat ? labelText(stat, QLatin1String(line)) : QStringLiteral("<missing %1>").arg(card);
}

// What a row displays, as plain values: they stay usable after the model changes, unlike an index
// into it.
struct Tile
{
    QString id;
    AppointmentTile::Texts texts;
};

QListView *todayList(const QWidget *root)
{
    return root->findChild<QListView *>(QStringLiteral("todayList"));
}

// The tiles on show, in order.
QList<Tile> tilesOf(const QWidget *root)
{
    QList<Tile> tiles;
    // A missing list and a hidden one both count as no tiles, so rows left in the model of a
    // hidden list are not reported as shown.
    QListView *list = todayList(root);
    if (!list || list->isHidden())
        return tiles;
    const QAbstractItemModel *model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        // The texts are worked out from the model's roles by AppointmentTile::textsOf, since rows
        // drawn in a list view have no child labels that labelText() could find.
        const auto appointment = index.data(AppointmentTile::AppointmentRole).value<AppointmentModel>();
        tiles.append({appointment.id,
                      AppointmentTile::textsOf(appointment, index.data(AppointmentTile::PhoneRole).toString(),
                                               index.data(AppointmentTile::CurrencyRole).toString())});
    }
    return tiles;
}

QStringList tileTimes(const QWidget *root)
{
    QStringList times;
    for (const Tile &tile : tilesOf(root))
        times.append(tile.texts.time);
    return times;
}

// Seven counts from the oldest day to the newest: index 0 is six days before the salon's today and
// index 6 is that day itself.
QStringList weekCounts(const QWidget *root)
{
    QStringList counts;
    for (int i = 0; i < 7; ++i)
        counts.append(labelText(root, QStringLiteral("weekCount_%1").arg(i)));
    return counts;
}

// Averages each channel with integer division, which evens out small differences between pixels.
// An area with no pixels gives an invalid colour rather than a division by zero.
QColor averageColor(const QImage &image, const QRect &area)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=. A 4
    // by 4 area adds up 16 pixels.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            r += p.red();
            g += p.green();
            b += p.blue();
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// Adds up the three channel differences and allows 9 in total, room for rounding in the blending.
// The two pill shades tested below, (231, 242, 235) and (241, 245, 249), are 10 + 3 + 14 = 27
// apart, so neither can pass for the other.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 9;
}

} // namespace

class DashboardScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        // Built once for all tests. They stay apart because signInOwner() makes a new owner and
        // salon for each call, and appointments are written under that salon's identifier.
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void init()
    {
        // Set before the test body runs, because signing in, seeding and the screen all depend on
        // the date.
        ProviderFixture::setNow(Now);
        // With no localizations set the interface speaks French, which the expected texts below
        // rely on.
        AppLocalizations::setCurrent(nullptr);
        settings::Preferences preferences;
        // The collapsed state is a stored preference and outlives a screen, so both cards are
        // opened again whatever an earlier test left behind.
        preferences.setBoolean(OwnerSetupCard::kCollapsedPreference, false);
        preferences.setBoolean(OwnerTasksCard::kCollapsedPreference, false);
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The screen goes before the container it was given by reference; the other order would
        // leave it holding a destroyed object.
        m_screen.reset();
        m_container.reset();
        // Some tests, such as noSalonWritesAmountsInMad(), run with nobody signed in, so there may
        // be no session to end.
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        ProviderFixture::restoreClock();
        // Lets work still queued by the closed screen and the sign-out finish here, so that it
        // cannot run into the next test.
        settle();
    }

    void emptyDay()
    {
        m_fixture->signInOwner();
        DashboardScreen *screen = open();
        // Waiting for the salon's name first shows that the salon has loaded. The week's figures
        // wait separately, as they come from another query.
        QTRY_COMPARE(labelText(screen, QStringLiteral("salonPillName")), QStringLiteral("Salon Yasmine"));
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardTitle"),
                 QStringLiteral("RDV aujourd'hui"));
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardValue"), QStringLiteral("0"));
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardSubtitle"),
                 QStringLiteral("0 à venir"));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardValue"), QStringLiteral("0 RDV"));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardSubtitle"),
                     QStringLiteral("0 MAD de CA"));
        auto *none = screen->findChild<QLabel *>(QStringLiteral("dashboardNoToday"));
        QVERIFY(none->isVisibleTo(screen));
        QCOMPARE(none->text(), QStringLiteral("Aucun rendez-vous aujourd'hui"));
        QVERIFY(tilesOf(screen).isEmpty());
        // With no bookings the largest day is 0, so a plain count / largest would be 0 / 0; the
        // bars must report exactly 0.0 instead.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(
                screen->findChild<QWidget *>(QStringLiteral("weekBar_%1").arg(i))->property("fillRatio").toDouble(),
                0.0);
        // Thursday June 5 to Wednesday June 11, today last and in bold.
        QStringList names;
        for (int i = 0; i < 7; ++i)
            names.append(labelText(screen, QStringLiteral("weekDay_%1").arg(i)));
        QCOMPARE(names, (QStringList{"Jeu", "Ven", "Sam", "Dim", "Lun", "Mar", "Mer"}));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("weekDay_6"))->font().weight(), QFont::Bold);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("weekDay_5"))->font().weight(), QFont::Normal);
    }

    void todaysListAndFirstFigure()
    {
        // Six bookings, four of them today and deliberately added out of order: the list must sort
        // them by time and leave out yesterday's and tomorrow's. Of the four, one is upcoming and
        // one completed, which makes the figure 2 with 1 still to come.
        const QString salonId = m_fixture->signInOwner();
        const QString later = add(salonId, Today, QTime(14, 0), QStringLiteral("upcoming"));
        const QString done = add(salonId, Today, QTime(9, 0), QStringLiteral("completed"));
        add(salonId, Today, QTime(11, 0), QStringLiteral("cancelled"));
        add(salonId, Today, QTime(12, 0), QStringLiteral("no_show"));
        add(salonId, Today.addDays(1), QTime(10, 0), QStringLiteral("upcoming"));
        add(salonId, Today.addDays(-1), QTime(10, 0), QStringLiteral("completed"));
        DashboardScreen *screen = open();
        QTRY_COMPARE(tileTimes(screen), (QStringList{"09:00", "11:00", "12:00", "14:00"}));
        // The cancelled and the unknown ones are listed but not counted.
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardValue"), QStringLiteral("2"));
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardSubtitle"),
                 QStringLiteral("1 à venir"));
        QVERIFY(!screen->findChild<QLabel *>(QStringLiteral("dashboardNoToday"))->isVisibleTo(screen));
        const QList<Tile> tiles = tilesOf(screen);
        QCOMPARE(tiles.first().id, done);
        QCOMPARE(tiles.last().id, later);
        // A known status is translated, while one the application has no word for, here no_show,
        // is shown as stored.
        QCOMPARE(tiles.at(1).texts.status, QStringLiteral("Annulé"));
        QCOMPARE(tiles.at(2).texts.status, QStringLiteral("no_show"));
        // The list is as high as its rows: the page scrolls, not the list.
        QListView *list = todayList(screen);
        // Four rows have three gaps between them, so the gap after the last row is taken off: 4 ×
        // (height + gap) − gap.
        QCOMPARE(list->height(), 4 * (AppointmentTile::kHeight + AppointmentTile::kGap) - AppointmentTile::kGap);

        // A new booking joins the list live; the rows already shown stay where they are.
        const QPersistentModelIndex first = list->model()->index(0, 0);
        add(salonId, Today, QTime(16, 30), QStringLiteral("upcoming"));
        QTRY_COMPARE(tileTimes(screen), (QStringList{"09:00", "11:00", "12:00", "14:00", "16:30"}));
        QVERIFY(first.isValid());
        QCOMPARE(first.row(), 0);
        QCOMPARE(tilesOf(screen).first().id, done);
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardSubtitle"),
                 QStringLiteral("2 à venir"));
    }

    void weekBarsFollowTheLargestDay()
    {
        const QString salonId = m_fixture->signInOwner();
        // The busiest day has 4 bookings and fills its bar; the others are fractions of it: 2 / 4
        // = 0.5, 1 / 4 = 0.25 and 3 / 4 = 0.75. The week's total is 0 + 2 + 4 + 0 + 1 + 0 + 3 =
        // 10.
        const QList<int> perDay{0, 2, 4, 0, 1, 0, 3};
        for (int day = 0; day < 7; ++day) {
            for (int n = 0; n < perDay[day]; ++n)
                add(salonId, WindowStart.addDays(day), QTime(10 + n, 0), QStringLiteral("upcoming"));
        }
        DashboardScreen *screen = open();
        QTRY_COMPARE(weekCounts(screen), (QStringList{"0", "2", "4", "0", "1", "0", "3"}));
        const QList<double> fills{0.0, 0.5, 1.0, 0.0, 0.25, 0.0, 0.75};
        for (int i = 0; i < 7; ++i) {
            const double fill =
                screen->findChild<QWidget *>(QStringLiteral("weekBar_%1").arg(i))->property("fillRatio").toDouble();
            QVERIFY2(qAbs(fill - fills[i]) < 1e-9, qPrintable(QStringLiteral("bar %1 fills %2").arg(i).arg(fill)));
        }
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardValue"), QStringLiteral("10 RDV"));
    }

    // The window takes its first midnight in and leaves out the midnight seven days later. June 4
    // at 23:59:59 (500) and June 12 at 00:00 (300) fall outside; June 5 at 00:00 (70) falls
    // inside. Three bookings remain, the cancelled one among them, but only completed ones earn:
    // 120, without the upcoming 70 or the cancelled 999.
    void windowBoundsAndRevenue()
    {
        const QString salonId = m_fixture->signInOwner();
        const QDateTime start = DashboardFixture::wallClock(WindowStart, QTime(0, 0));
        m_fixture->addAppointment(salonId, start.addSecs(-1), QStringLiteral("completed"), 500);
        m_fixture->addAppointment(salonId, start, QStringLiteral("upcoming"), 70);
        m_fixture->addAppointment(salonId, start.addDays(7), QStringLiteral("completed"), 300);
        add(salonId, WindowStart.addDays(2), QTime(15, 0), QStringLiteral("cancelled"), 999);
        add(salonId, WindowStart.addDays(3), QTime(15, 0), QStringLiteral("completed"), 120);
        DashboardScreen *screen = open();
        QTRY_COMPARE(weekCounts(screen), (QStringList{"1", "0", "1", "1", "0", "0", "0"}));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardValue"), QStringLiteral("3 RDV"));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardSubtitle"),
                     QStringLiteral("120 MAD de CA"));
    }

    void salonDateForTheWeekComputerDateForToday()
    {
        // Already Thursday June 12, 05:00 on Kiritimati while New York is on Wednesday.
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("timezone"), QStringLiteral("Pacific/Kiritimati")}});
        add(salonId, Today, QTime(10, 0), QStringLiteral("upcoming"));
        add(salonId, Today.addDays(1), QTime(10, 0), QStringLiteral("upcoming"));
        DashboardScreen *screen = open();
        // The salon's week ends on its own today, June 12, and so starts on June 6: the bookings
        // of June 11 and 12 land in the last two bars. The list of today still takes in only one
        // of them.
        QTRY_COMPARE(weekCounts(screen), (QStringList{"0", "0", "0", "0", "0", "1", "1"}));
        QCOMPARE(labelText(screen, QStringLiteral("weekDay_6")), QStringLiteral("Jeu"));
        QCOMPARE(tileTimes(screen), QStringList{"10:00"});
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardValue"), QStringLiteral("1"));
    }

    void greeting_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << true << "Yasmine Bennani"
                               << "Bonjour, Yasmine Bennani";
        QTest::newRow("empty name") << true << ""
                                    << "Bonjour, ";
        QTest::newRow("no profile") << false << ""
                                    << "Bonjour, Propriétaire";
    }

    void greeting()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, fullName);
        QFETCH(QString, expected);
        if (signedIn)
            m_fixture->signInOwner({}, fullName);
        DashboardScreen *screen = open();
        // The pill appears once the salon has loaded, so the greeting is checked on a page with
        // its data in. Without a sign-in there is no pill to wait for.
        if (signedIn)
            QTRY_VERIFY(screen->findChild<QWidget *>(QStringLiteral("salonPill"))->isVisibleTo(screen));
        QTRY_COMPARE(labelText(screen, QStringLiteral("dashboardGreeting")), expected);
        QCOMPARE(labelText(screen, QStringLiteral("dashboardDate")), QStringLiteral("mercredi 11 juin 2025"));
    }

    // A document the records cannot read fails its query: the page says so instead of showing
    // an empty salon and no revenue.
    void aDamagedDocumentShowsTheErrorNotAnEmptySalon_data()
    {
        QTest::addColumn<bool>("damagedSalon");
        QTest::newRow("salon name of the wrong type") << true;
        QTest::newRow("appointment price of the wrong type") << false;
    }
    void aDamagedDocumentShowsTheErrorNotAnEmptySalon()
    {
        QFETCH(bool, damagedSalon);
        // Only one document is damaged per row: either the salon, whose name is a number, or a
        // second appointment, whose price is text.
        cloud::ValueMap salon;
        if (damagedSalon)
            salon.insert(QStringLiteral("name"), qint64(42));
        const QString salonId = m_fixture->signInOwner(salon);
        // A readable, completed booking exists in both rows, so hiding the revenue card withholds
        // a real amount and not just a zero.
        add(salonId, Today, QTime(10, 0), QStringLiteral("completed"), 80);
        if (!damagedSalon)
            add(salonId, Today, QTime(11, 0), QStringLiteral("upcoming"), 0,
                {{QStringLiteral("price"), QStringLiteral("cent")}});
        DashboardScreen *screen = open();
        auto *failure = screen->findChild<QWidget *>(QStringLiteral("dashboardFailure"));
        QTRY_VERIFY(failure->isVisibleTo(screen));
        const QString text = labelText(screen, QStringLiteral("dashboardFailureText"));
        QCOMPARE(
            text,
            QStringLiteral(
                "Erreur: Des données enregistrées sont illisibles. Contactez l'assistance si le problème persiste."));
        // The page has nothing loaded earlier to fall back on, so the content is hidden as a whole
        // and the error stands alone.
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("dashboardContent"))->isVisibleTo(screen));
        QVERIFY(!screen->findChild<StatCard *>(QStringLiteral("monthlyRevenueCard"))->isVisibleTo(screen));
    }

    // Unlike damage present from the start, this one comes after a good load: the error is shown
    // above content that stays visible with the last values read, including the old salon name.
    // Writing a readable name again must clear the error on the open page, without reopening it.
    void aSalonDamagedLaterKeepsItsFiguresUnderTheError()
    {
        const QString salonId = m_fixture->signInOwner();
        add(salonId, Today, QTime(10, 0), QStringLiteral("upcoming"));
        DashboardScreen *screen = open();
        QTRY_COMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardValue"), QStringLiteral("1"));
        auto *failure = screen->findChild<QWidget *>(QStringLiteral("dashboardFailure"));
        QVERIFY(!failure->isVisibleTo(screen));

        test::await(m_fixture->backend()
                        .database()
                        .doc(QStringLiteral("salons/") + salonId)
                        .update({{QStringLiteral("name"), qint64(7)}}));
        QTRY_VERIFY(failure->isVisibleTo(screen));
        QCOMPARE(
            labelText(screen, QStringLiteral("dashboardFailureText")),
            QStringLiteral(
                "Erreur: Des données enregistrées sont illisibles. Contactez l'assistance si le problème persiste."));
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("dashboardContent"))->isVisibleTo(screen));
        QCOMPARE(cardLine(screen, QStringLiteral("todayAppointmentsCard"), "statCardValue"), QStringLiteral("1"));
        QCOMPARE(labelText(screen, QStringLiteral("salonPillName")), QStringLiteral("Salon Yasmine"));

        // Mended, the page is as before.
        test::await(m_fixture->backend()
                        .database()
                        .doc(QStringLiteral("salons/") + salonId)
                        .update({{QStringLiteral("name"), QStringLiteral("Salon Yasmine")}}));
        QTRY_VERIFY(!failure->isVisibleTo(screen));
    }

    void noSalonWritesAmountsInMad()
    {
        DashboardScreen *screen = open();
        // The zeros could be on show before the providers have answered, so the pending work is
        // let through first and the comparisons see the settled page.
        settle();
        QCOMPARE(cardLine(screen, QStringLiteral("monthlyRevenueCard"), "statCardValue"), QStringLiteral("0 MAD"));
        QCOMPARE(cardLine(screen, QStringLiteral("monthlyRevenueCard"), "statCardSubtitle"),
                 QStringLiteral("0 prestations"));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardSubtitle"),
                     QStringLiteral("0 MAD de CA"));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("salonPill"))->isVisibleTo(screen));
        // isHidden() asks whether the card itself was hidden, whereas isVisibleTo() also takes the
        // parents between it and the screen into account.
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("ownerSetupCard"))->isHidden());
        QVERIFY(screen->findChild<QWidget *>(QStringLiteral("ownerTasksCard"))->isHidden());
    }

    void amountsInTheSalonsCurrency()
    {
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("currency"), QStringLiteral("EUR")}});
        add(salonId, Today.addDays(-1), QTime(10, 0), QStringLiteral("completed"), 80);
        // The payment says MAD, yet the tile's deposit must be written in the salon's currency:
        // 10.0 becomes "10.00 €", with no conversion. The month adds the full prices, 80 + 45.5 =
        // 125.50, and not the deposit.
        add(salonId, Today, QTime(9, 0), QStringLiteral("completed"), 45.5,
            {{QStringLiteral("paymentStatus"), QStringLiteral("deposit_paid")},
             {QStringLiteral("paymentAmount"), 10.0},
             {QStringLiteral("paymentCurrency"), QStringLiteral("MAD")}});
        DashboardScreen *screen = open();
        QTRY_COMPARE(cardLine(screen, QStringLiteral("monthlyRevenueCard"), "statCardValue"),
                     QStringLiteral("125.50 €"));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("monthlyRevenueCard"), "statCardSubtitle"),
                     QStringLiteral("2 prestations"));
        // The week comes from its own live query, which may answer after the month's figures.
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardSubtitle"),
                     QStringLiteral("125.50 € de CA"));
        QTRY_COMPARE(tilesOf(screen).size(), 1);
        QCOMPARE(tilesOf(screen).first().texts.price, QStringLiteral("45.50 €"));
        QCOMPARE(tilesOf(screen).first().texts.badge, QStringLiteral("Acompte 10.00 €"));
    }

    // The salon's change reaches the figures computed from it in the same go: the page shows
    // them all by one refresh, once every cell has been told, with the values they ended on.
    void aBurstOfEmissionsIsShownByOneRefresh()
    {
        const QString salonId = m_fixture->signInOwner();
        add(salonId, Today, QTime(10, 0), QStringLiteral("completed"), 80);
        DashboardScreen *screen = open();
        QTRY_COMPARE(cardLine(screen, QStringLiteral("monthlyRevenueCard"), "statCardValue"), QStringLiteral("80 MAD"));
        // Refreshes still due from opening the page must be over before counting starts, or they
        // would be mixed with those of the change.
        settle();

        QSignalSpy refreshes(screen, &DashboardScreen::refreshed);
        QObject listener;
        // Both counters hold -1 until their moment has come. The burst is the time between them:
        // atTheSalon is set when the salon's new value arrives, afterTheBurst when all
        // notifications of that change are done.
        int atTheSalon = -1;
        int afterTheBurst = -1;
        int followers = 0;
        // Told after the page's own listeners, of the same change.
        m_container->listen(
            ownerSalonProvider, &listener, [&](const state::AsyncValue<std::optional<SalonModel>> &salon) {
                // Passes over calls with no value yet, with no salon, or with the former currency,
                // and records just the first one that carries EUR.
                if (atTheSalon >= 0 || !salon.value() || !*salon.value()
                    || (*salon.value())->currency != QLatin1String("EUR"))
                    return;
                atTheSalon = int(refreshes.count());
                // Queued from inside the notification, so it runs after the dependent cells have
                // been told; the page's own refresh has to be counted by then.
                m_container->afterNotifications(&listener, [&] { afterTheBurst = int(refreshes.count()); });
            });
        // Counts a dependent provider only while the burst is open. Exactly 3 means that the
        // appointments, the revenue and the completed count each reported once within it.
        const auto follow = [&](const auto &) {
            if (atTheSalon >= 0 && afterTheBurst < 0)
                ++followers;
        };
        m_container->listen(ownerHomeAppointmentsProvider, &listener, follow);
        m_container->listen(ownerCurrentMonthRevenueProvider, &listener, follow);
        m_container->listen(ownerCurrentMonthCompletedCountProvider, &listener, follow);

        // Two fields change in one update, so the salon is emitted once with both.
        test::await(m_fixture->backend()
                        .database()
                        .doc(QStringLiteral("salons/") + salonId)
                        .update({{QStringLiteral("currency"), QStringLiteral("EUR")},
                                 {QStringLiteral("name"), QStringLiteral("Salon Yasmine Paris")}}));
        QTRY_VERIFY(afterTheBurst >= 0);
        QCOMPARE(followers, 3);
        // Four notifications, the salon's and its three followers', lead to a single refresh. A
        // page that refreshed for each of them would give a larger difference.
        QCOMPARE(afterTheBurst - atTheSalon, 1);
        QCOMPARE(labelText(screen, QStringLiteral("salonPillName")), QStringLiteral("Salon Yasmine Paris"));
        // The currency also changes the format: 80 MAD has no decimals, 80.00 € has two.
        QTRY_COMPARE(cardLine(screen, QStringLiteral("monthlyRevenueCard"), "statCardValue"),
                     QStringLiteral("80.00 €"));
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardSubtitle"),
                     QStringLiteral("80.00 € de CA"));
        QCOMPARE(tilesOf(screen).first().texts.price, QStringLiteral("80.00 €"));
    }

    void salonPillShade_data()
    {
        QTest::addColumn<bool>("withHours");
        QTest::addColumn<QColor>("expected");
        // Green at 10 % over the page's background, or the plain light grey.
        QTest::newRow("opening hours") << true << QColor(231, 242, 235);
        QTest::newRow("no opening hours") << false << QColor(0xF1, 0xF5, 0xF9);
    }

    void salonPillShade()
    {
        QFETCH(bool, withHours);
        QFETCH(QColor, expected);
        cloud::ValueMap fields;
        if (withHours) {
            fields.insert(QStringLiteral("workingHours"),
                          cloud::ValueMap{{QStringLiteral("lundi"),
                                           cloud::ValueMap{{QStringLiteral("isOpen"), true},
                                                           {QStringLiteral("open"), QStringLiteral("09:00")},
                                                           {QStringLiteral("close"), QStringLiteral("18:00")}}}});
        }
        m_fixture->signInOwner(fields);
        DashboardScreen *screen = open();
        auto *pill = screen->findChild<QWidget *>(QStringLiteral("salonPill"));
        QTRY_VERIFY(pill->isVisibleTo(screen));
        QTest::qWait(20);
        auto *page = screen->findChild<QWidget *>(QStringLiteral("dashboardPage"));
        // The page is grabbed rather than the pill alone, because the green is translucent and
        // gets its expected shade only over the page's background.
        const QImage image = page->grab().toImage();
        // Samples a small square near the pill's right end, at half its height. The point is
        // mapped to the page's coordinates, since that is what the image covers.
        const QPoint end = pill->mapTo(page, QPoint(pill->width() - 8, pill->height() / 2));
        const QColor shade = averageColor(image, QRect(end - QPoint(2, 2), QSize(4, 4)));
        QVERIFY2(near(shade, expected), qPrintable(shade.name()));
    }

    void demoSalon()
    {
        const QString salonId = m_fixture->signInDemoOwner();
        DashboardScreen *screen = open();
        QTRY_COMPARE(labelText(screen, QStringLiteral("salonPillName")), QStringLiteral("Salon Yasmine Beauté"));
        QTRY_COMPARE(labelText(screen, QStringLiteral("dashboardGreeting")),
                     QStringLiteral("Bonjour, Yasmine Bennani"));

        // What the database holds for the salon, read without the application's services.
        const cloud::QuerySnapshot stored =
            test::await(m_fixture->backend()
                            .database()
                            .collection(QStringLiteral("appointments"))
                            .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
                            .get());
        // The expected figures are counted from the stored documents instead of being written
        // down, so the demo data can change without breaking the test. The stored time is already
        // the salon's wall clock, so its date is compared without a change of time zone.
        int today = 0;
        int week = 0;
        for (const cloud::DocumentSnapshot &document : stored.docs()) {
            const QDate date = document.data().value(QStringLiteral("dateTime")).toTimestamp().toDateTime().date();
            today += date == Today ? 1 : 0;
            week += date >= WindowStart && date <= Today ? 1 : 0;
        }
        // Without this, an empty demo day would match an empty list, and first() and last() below
        // would have nothing to return.
        QVERIFY(today > 0);
        QTRY_COMPARE(tilesOf(screen).size(), today);
        QTRY_COMPARE(cardLine(screen, QStringLiteral("thisWeekCard"), "statCardValue"),
                     QStringLiteral("%1 RDV").arg(week));

        // The salon opens at 09:30 and closes at 20:00, in its own wall clock.
        const QStringList times = tileTimes(screen);
        QStringList sorted = times;
        sorted.sort();
        // The times are zero-padded, so sorting them as text is sorting them by hour. The same
        // holds for the bounds: 09:30 itself is allowed, 20:00 is not.
        QCOMPARE(times, sorted);
        QVERIFY2(times.first() >= QStringLiteral("09:30") && times.last() < QStringLiteral("20:00"),
                 qPrintable(times.join(' ')));
        bool anyPhone = false;
        for (const Tile &tile : tilesOf(screen))
            anyPhone = anyPhone || tile.texts.details.contains(QStringLiteral("  •  +212"));
        QVERIFY(anyPhone);

        // The demo salon has no photos yet, and clients waiting for answers.
        auto *setup = screen->findChild<QWidget *>(QStringLiteral("ownerSetupCard"));
        QTRY_VERIFY(!setup->isHidden());
        bool imagesRow = false;
        // Goes through all rows of that name and accepts one that is not hidden, so a hidden row
        // met first does not decide the result.
        for (const QAbstractButton *row :
             setup->findChildren<QAbstractButton *>(QStringLiteral("setupRow_salonImages")))
            imagesRow = imagesRow || !row->isHidden();
        QVERIFY(imagesRow);
        auto *tasks = screen->findChild<QWidget *>(QStringLiteral("ownerTasksCard"));
        QTRY_VERIFY(!tasks->isHidden());
        // toInt() gives 0 for text that is not a number, so a missing badge fails here too.
        QTRY_VERIFY(labelText(tasks, QStringLiteral("ownerTasksBadge")).toInt() > 0);
    }

private:
    // The returned pointer belongs to m_screen and is valid until cleanup() or another call to
    // open(). Showing the window only starts the loading, so callers have to wait for the figures
    // they check.
    DashboardScreen *open()
    {
        m_screen = std::make_unique<DashboardScreen>(*m_container);
        m_screen->resize(1280, 1000);
        m_screen->show();
        return m_screen.get();
    }

    // Takes the date and time as read on the salon's clock; the default price of 100 serves tests
    // that look at counts only.
    QString add(const QString &salonId, const QDate &date, const QTime &time, const QString &status, double price = 100,
                const cloud::ValueMap &extra = {})
    {
        return m_fixture->addAppointment(salonId, DashboardFixture::wallClock(date, time), status, price, extra);
    }

    std::unique_ptr<DashboardFixture> m_fixture;
    // Declared before the screen so that, should members be destroyed without cleanup(), the
    // screen still goes first.
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<DashboardScreen> m_screen;
};

QTEST_MAIN(DashboardScreenTest)
#include "dashboard_screen_test.moc"
