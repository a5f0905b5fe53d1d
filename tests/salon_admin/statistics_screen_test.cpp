/*
 * Checks the statistics page at two levels. Some tests write appointments, orders and a salon to
 * the embedded backend and wait for the figures the screen derives from them; others hand a
 * prepared StatisticsFigures to showFigures() without signing in, or build a single row or chip
 * bar with no screen at all. Widgets are then read by object name, and where colour, cut text or
 * reading direction matters, from a grabbed picture. The clock, the localizations and the layout
 * direction are shared by the whole process, so init() sets them before each test and cleanup()
 * puts the clock and the direction back.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/statistics/statistics_period_chips.h"
#include "screens/statistics/statistics_row.h"
#include "screens/statistics/statistics_screen.h"
#include "screens/statistics/statistics_views.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"
#include "widgets/lazy_row_list.h"
#include "widgets/ratio_bar.h"
#include "widgets/stat_card.h"
#include "widgets/titled_card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace {

using Figures = StatisticsFigures;

// Wednesday June 11, 2025, 15:00 UTC: 11:00 in New York (the computer), 16:00 in Casablanca.
const QDateTime Now(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc());

// Accepts a null root and answers with the "<missing ...>" text, so lookups can be chained: an
// absent card shows up as a readable mismatch and not as a crash.
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// What a part of the first ranked row under `root` shows.
QString rowText(const QWidget *root, StatisticsRow::Part part)
{
    // The root may be a row itself, as with the dialog's built rows, or a container such as a
    // card, whose first descendant row is then used.
    const auto *row = root ? qobject_cast<const StatisticsRow *>(root) : nullptr;
    if (!row && root)
        row = root->findChild<StatisticsRow *>();
    // No row and a row without this part both end as "<missing>". seeMore() relies on the second
    // case to show that new clients carry no rank.
    const std::optional<QString> text = row ? row->text(part) : std::nullopt;
    return text.value_or(QStringLiteral("<missing>"));
}

// Every stat card uses the same names for its inner labels, so the search has to start at the card
// and not at the page.
QString cardLine(const QWidget *root, const QString &card, const char *line)
{
    return labelText(root->findChild<StatCard *>(card), QLatin1String(line));
}

TitledCard *card(const QWidget *root, const QString &name)
{
    return root->findChild<TitledCard *>(name);
}

// The rows a card's content shows.
int rowsOf(const QWidget *root, const QString &cardName, const QString &rowName)
{
    // An absent card or one without content gives -1, which cannot be confused with a card that
    // shows 0 rows.
    TitledCard *titled = card(root, cardName);
    if (!titled || !titled->content())
        return -1;
    const QList<QWidget *> rows = titled->content()->findChildren<QWidget *>(rowName);
    // Cards keep spare hidden rows, which must not count. isVisibleTo() asks whether a row would
    // show if the card did, so the answer does not depend on the window being on screen.
    return int(std::count_if(rows.cbegin(), rows.cend(), [titled](QWidget *row) { return row->isVisibleTo(titled); }));
}

// Null is a meaningful answer here: it says that the card offers no longer list.
QAbstractButton *seeMoreButton(const QWidget *root, const QString &cardName)
{
    return root->findChild<QAbstractButton *>(cardName + QStringLiteral("SeeMore"));
}

QImage inked(const QImage &image)
{
    // The part of the picture that holds ink, cropped to its bounds.
    QRect bounds;
    // Each dark pixel widens the bounds, which start null. Ink at (3, 2) and (7, 9) gives columns
    // 3 to 7 and rows 2 to 9, a picture of 5 by 8 pixels. Without any ink the bounds stay null,
    // and QImage::copy() then returns the whole picture.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return image.copy(bounds);
}

// An empty name stands for a client whose name is unknown; unnamedClientReadsClient() uses it.
Figures::ClientRow clientRow(int i, double spent, qint64 visits, std::optional<QString> name)
{
    Figures::ClientRow row;
    row.clientId = QStringLiteral("client%1").arg(i);
    row.spent = spent;
    row.visits = visits;
    row.name = std::move(name);
    return row;
}

} // namespace

class StatisticsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    // The direction is reset here too, because barsAndBadgesReadInRightToLeft() turns the whole
    // application around and a failed check leaves a test early.
    void init()
    {
        ProviderFixture::setNow(Now);
        AppLocalizations::setCurrent(nullptr);
        ui::applyLanguage(qApp, Qt::LeftToRight);
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The screen holds on to the container it was built with, so it is destroyed first.
        // Signing out afterwards keeps the account from reaching the next test.
        m_screen.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        ProviderFixture::restoreClock();
        ui::applyLanguage(qApp, Qt::LeftToRight);
        settle();
    }

    // Nobody is signed in, so no salon, appointment or order can arrive. Each card has to fall
    // back on its own empty text or a zero amount, and this state must not be reported as an
    // error.
    void withoutSourcesEverythingIsEmpty()
    {
        StatisticsScreen *screen = open();
        settle();
        QCOMPARE(labelText(screen, QStringLiteral("statisticsTitle")), QStringLiteral("Statistiques"));
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsRevenueCard"), "statCardValue"), QStringLiteral("0 MAD"));
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsTicketCard"), "statCardValue"), QStringLiteral("0 MAD"));
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsAppointmentsCard"), "statCardSubtitle"),
                 QStringLiteral("0 terminés · 0 annulés"));
        QCOMPARE(labelText(screen, QStringLiteral("changeText")), QStringLiteral("N/A"));
        // Without a salon there are no reviews, and the new clients take the whole row.
        QVERIFY(card(screen, QStringLiteral("reviewsCard"))->isHidden());
        QVERIFY(card(screen, QStringLiteral("newClientsCard"))->width() > screen->width() / 2);
        QCOMPARE(labelText(screen, QStringLiteral("popularServicesEmpty")), QStringLiteral("Pas de données"));
        QCOMPARE(labelText(screen, QStringLiteral("newClientsEmpty")), QStringLiteral("Aucun nouveau client"));
        QCOMPARE(labelText(screen, QStringLiteral("salesByEmployeeEmpty")), QStringLiteral("Aucun RDV assigné"));
        QCOMPARE(labelText(screen, QStringLiteral("shopSalesEmpty")), QStringLiteral("Aucune commande"));
        QCOMPARE(labelText(screen, QStringLiteral("topProductsEmpty")), QStringLiteral("Aucune vente"));
        QVERIFY(!seeMoreButton(screen, QStringLiteral("popularServicesCard")));
        QVERIFY(screen->findChild<QLabel *>(QStringLiteral("statisticsError"))->isHidden());
    }

    void figuresOfThePeriodFromTheDatabase()
    {
        // A salon currency other than the default changes the way amounts are written: "300.00 €"
        // here, against "0 MAD" where no salon is known.
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("rating"), 4},
                                                        {QStringLiteral("reviewCount"), 12},
                                                        {QStringLiteral("currency"), QStringLiteral("EUR")}});
        // The three completed visits of June make the revenue, 100 + 150 + 50 = 300, and the
        // average ticket, 300 / 3 = 100.
        add(salonId, QDate(2025, 6, 2), QStringLiteral("completed"), 100, QStringLiteral("amina"));
        add(salonId, QDate(2025, 6, 5), QStringLiteral("completed"), 150, QStringLiteral("amina"));
        add(salonId, QDate(2025, 6, 9), QStringLiteral("completed"), 50, QStringLiteral("walk-in"));
        // The cancelled visits carry a high price on purpose: counted by mistake, they would take
        // the revenue from 300 to 1300. They still belong to the number of appointments.
        add(salonId, QDate(2025, 6, 3), QStringLiteral("cancelled"), 500, QStringLiteral("sara"));
        add(salonId, QDate(2025, 6, 4), QStringLiteral("cancelled"), 500, QStringLiteral("sara"));
        // Later today in the salon is in the period; tomorrow is not.
        m_fixture->addAppointment(salonId, DashboardFixture::wallClock(QDate(2025, 6, 11), QTime(23, 30)),
                                  QStringLiteral("upcoming"));
        m_fixture->addAppointment(salonId, DashboardFixture::wallClock(QDate(2025, 6, 12), QTime(9, 0)),
                                  QStringLiteral("upcoming"));
        // Last month, only in a longer period.
        add(salonId, QDate(2025, 5, 20), QStringLiteral("completed"), 200, QStringLiteral("lina"));
        // The shop's revenue is the delivered order with its fee, 200 + 30 = 230. The pending
        // order's 70 stays out of it and appears only as one order waiting.
        addOrder(salonId, QStringLiteral("delivered"), 200, 30, QStringLiteral("delivery"));
        addOrder(salonId, QStringLiteral("pending"), 70, 0, QStringLiteral("pickup"));

        StatisticsScreen *screen = open();
        // Six appointments: three completed, two cancelled and the one later today. Tomorrow's and
        // the one in May are left out. Once this number is right the other appointment figures are
        // too, so they are compared without waiting.
        QTRY_COMPARE(cardLine(screen, QStringLiteral("statisticsAppointmentsCard"), "statCardValue"),
                     QStringLiteral("6"));
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsRevenueCard"), "statCardValue"),
                 QStringLiteral("300.00 €"));
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsTicketCard"), "statCardValue"), QStringLiteral("100.00 €"));
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsAppointmentsCard"), "statCardSubtitle"),
                 QStringLiteral("3 terminés · 2 annulés"));
        // Two appointments have the status "upcoming", but only the one of today falls inside the
        // period.
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsUpcomingCard"), "statCardValue"), QStringLiteral("1"));
        // The current month starts on the 1st: no previous month in the period.
        QCOMPARE(labelText(screen, QStringLiteral("changeText")), QStringLiteral("N/A"));
        QVERIFY(!card(screen, QStringLiteral("reviewsCard"))->isHidden());
        QCOMPARE(labelText(screen, QStringLiteral("reviewsRating")), QStringLiteral("4.0"));
        QCOMPARE(labelText(screen, QStringLiteral("reviewsCount")), QStringLiteral("(12 avis)"));
        // Orders come from another source than appointments, so this card needs a wait of its own.
        QTRY_COMPARE(labelText(card(screen, QStringLiteral("shopSalesCard")), QStringLiteral("tileValue")),
                     QStringLiteral("230.00 €"));
        auto *pending = screen->findChild<QWidget *>(QStringLiteral("shopPendingTile"));
        QCOMPARE(labelText(pending, QStringLiteral("tileValue")), QStringLiteral("1"));
        QVERIFY(pending->property("highlighted").toBool());

        // A longer period reaches into May; the chip's mark moves at once.
        auto *chip = screen->findChild<QAbstractButton *>(QStringLiteral("statisticsPeriod_last3Months"));
        QTest::mouseClick(chip, Qt::LeftButton);
        QVERIFY(chip->isChecked());
        QCOMPARE(m_container->read(statisticsPeriodProvider), StatisticsPeriod::last3Months);
        // Completed visits bring 300 in June and 200 in May, and (300 - 200) / 200 is +50%. The
        // change could not be computed before, as May was outside the period.
        QTRY_COMPARE(labelText(screen, QStringLiteral("changeText")), QStringLiteral("+50%"));
        QVERIFY(!screen->findChild<QAbstractButton *>(QStringLiteral("statisticsPeriod_currentMonth"))->isChecked());
        QCOMPARE(labelText(screen->findChild<QWidget *>(QStringLiteral("previousMonthRow")),
                           QStringLiteral("compareAmount")),
                 QStringLiteral("200.00 €"));
        // Tapping the selected chip again changes nothing.
        QTest::mouseClick(chip, Qt::LeftButton);
        // A plain checkable button would be unchecked by a second click; a period chip has to keep
        // its mark, since one period is always in force.
        QVERIFY(chip->isChecked());
        QCOMPARE(m_container->read(statisticsPeriodProvider), StatisticsPeriod::last3Months);
        m_container->set(statisticsPeriodProvider, StatisticsPeriod::currentMonth);
    }

    void aSourceThatNeverDeliveredShowsItsError()
    {
        // A salon document without createdAt cannot be read.
        const QString email = uniqueName(QStringLiteral("broken")) + QStringLiteral("@example.com");
        const QString uid = m_fixture->backend().createAccount(email);
        // The account and its profile are sound, so the salon document is the only thing that
        // fails to load.
        m_fixture->backend().seedProfile(uid, QStringLiteral("owner"));
        m_fixture->backend().put(QStringLiteral("salons/") + uniqueName(QStringLiteral("salon")),
                                 {{QStringLiteral("ownerId"), uid}});
        m_fixture->backend().signIn(email);
        StatisticsScreen *screen = open();
        auto *error = screen->findChild<QLabel *>(QStringLiteral("statisticsError"));
        QTRY_VERIFY(!error->isHidden());
        // Only the prefix is fixed; the rest of the text depends on the reading error. The second
        // argument prints the whole text if the check fails.
        QVERIFY2(error->text().startsWith(QStringLiteral("Erreur: ")), qPrintable(error->text()));
        // With no readable salon there is no currency either, so the amounts go back to the
        // default one.
        QCOMPARE(cardLine(screen, QStringLiteral("statisticsRevenueCard"), "statCardValue"), QStringLiteral("0 MAD"));
    }

    // The lengths sit around the limits. Five services fit their card while a sixth brings the
    // button; eight top clients fit, and a longer list shows eight. The dialog has its own limit
    // of 50 rows for top clients and products.
    void seeMore_data()
    {
        QTest::addColumn<QString>("cardName");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("cardRows");
        QTest::addColumn<QString>("dialogTitle"); // empty: no "Voir plus"
        QTest::addColumn<int>("dialogRows");
        QTest::addColumn<bool>("ranked");
        QTest::newRow("5 services") << "popularServicesCard"
                                    << "serviceRow" << 5 << 5 << "" << 0 << true;
        QTest::newRow("6 services, all listed, no count")
            << "popularServicesCard"
            << "serviceRow" << 6 << 5 << "Services populaires" << 6 << true;
        QTest::newRow("8 top clients") << "topClientsCard"
                                       << "topClientRow" << 8 << 8 << "" << 0 << true;
        // Three different numbers come from one list of 60: the card shows 8 rows, the title gives
        // the full count of 60, and the dialog lists 50.
        QTest::newRow("60 top clients, 50 listed") << "topClientsCard"
                                                   << "topClientRow" << 60 << 8 << "Top clients (60)" << 50 << true;
        QTest::newRow("9 recurring clients") << "recurringClientsCard"
                                             << "recurringClientRow" << 9 << 8 << "Clients récurrents (9)" << 9 << true;
        QTest::newRow("7 new clients, no rank")
            << "newClientsCard"
            << "newClientRow" << 7 << 5 << "Nouveaux clients ce mois (7)" << 7 << false;
        QTest::newRow("20 employees, all listed") << "salesByEmployeeCard"
                                                  << "memberRow" << 20 << 8 << "Ventes par employé (20)" << 20 << true;
        // One more product than the dialog lists, so the title says 51 above 50 rows.
        QTest::newRow("51 products") << "topProductsCard"
                                     << "productRow" << 51 << 8 << "Top produits vendus (51)" << 50 << true;
    }

    // All the lists get the same length, and the data row picks the card to look at. The figures
    // go straight to the screen, so the counts can be compared without waiting.
    void seeMore()
    {
        QFETCH(QString, cardName);
        QFETCH(QString, rowName);
        QFETCH(int, length);
        QFETCH(int, cardRows);
        QFETCH(QString, dialogTitle);
        QFETCH(int, dialogRows);
        QFETCH(bool, ranked);
        Figures figures;
        // The product list lives inside the optional shop, which must hold a value before the loop
        // appends through it.
        figures.shop = Figures::Shop{};
        // Values fall or stay equal as i grows, so each list is already in rank order and entry 0
        // is the first. The visits use whole division: 10 - i / 10 is 10 for the first ten clients
        // and 5 for the last of 60, so they never reach zero.
        for (int i = 0; i < length; ++i) {
            figures.popularServices.append({QStringLiteral("Service %1").arg(i), length - i, 10.0});
            figures.topClients.append(clientRow(i, 1000.0 - i, 1, QStringLiteral("Cliente %1").arg(i)));
            figures.recurringClients.append(clientRow(i, 100, 10 - i / 10, QStringLiteral("Fidèle %1").arg(i)));
            figures.newClients.append(clientRow(i, 100, 1, QStringLiteral("Nouvelle %1").arg(i)));
            figures.salesByEmployee.append({QStringLiteral("Membre %1").arg(i), 500.0 - i, 3});
            figures.shop->topProducts.append({QStringLiteral("Produit %1").arg(i), length - i, 40.0});
        }
        StatisticsScreen *screen = open();
        screen->showFigures(figures);
        QCOMPARE(rowsOf(screen, cardName, rowName), cardRows);
        QAbstractButton *button = seeMoreButton(screen, cardName);
        // The button must exist exactly when the data row names a dialog title, which checks its
        // absence on short lists as well.
        QCOMPARE(button != nullptr, !dialogTitle.isEmpty());
        if (!button)
            return;
        QCOMPARE(button->text(), QStringLiteral("Voir plus"));

        // The dialog shows the list as it was when the card was built.
        screen->showFigures(Figures());
        // The empty figures take the button away from the card. The pointer fetched earlier is
        // used for the click, so the dialog must draw on the list captured with that button and
        // not on the current figures.
        QVERIFY(!seeMoreButton(screen, cardName));
        button->click();
        auto *dialog = screen->findChild<QWidget *>(QStringLiteral("statisticsListDialog"));
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, QStringLiteral("alertDialogTitle")), dialogTitle);
        auto *list = dialog->findChild<LazyRowList *>();
        // The count covers all the rows the list stands for, built or not, so it can be read
        // before any row exists.
        QCOMPARE(list->rowCount(), dialogRows);
        // Rows are built on demand, so even the first one has to be awaited after the dialog
        // opens.
        QTRY_VERIFY(list->builtRow(0));
        QCOMPARE(rowText(list->builtRow(0), StatisticsRow::Part::rank),
                 ranked ? QStringLiteral("1.") : QStringLiteral("<missing>"));
        // Rows out of view are not built yet.
        if (dialogRows > 10)
            QVERIFY(!list->builtRow(dialogRows - 1));
        // The last row, numbered with the list's length, is built once it is scrolled to.
        list->ensureVisible(0, dialogRows * statistics_views::kDialogRowHeight - 1);
        // The position scrolled to is the last pixel of the list: rows times row height, less one.
        // With 50 rows that lies in the row with index 49, whose rank must read "50.".
        QTRY_VERIFY(list->builtRow(dialogRows - 1));
        if (ranked)
            QCOMPARE(rowText(list->builtRow(dialogRows - 1), StatisticsRow::Part::rank),
                     QString::number(dialogRows) + QLatin1Char('.'));
        QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("statisticsListDialogClose")),
                          Qt::LeftButton);
        // The dialog need not be gone when the click returns, hence the wait.
        QTRY_VERIFY(!screen->findChild<QWidget *>(QStringLiteral("statisticsListDialog")));
    }

    // Three states that must look different: no shop figures at all give the empty text, figures
    // that are all zero still give the tiles, and a pending order also highlights its tile.
    void shopCard_data()
    {
        QTest::addColumn<std::optional<Figures::Shop>>("shop");
        QTest::addColumn<bool>("tiles");
        QTest::addColumn<bool>("highlighted");
        QTest::newRow("no order") << std::optional<Figures::Shop>() << false << false;
        QTest::newRow("only cancelled orders") << std::optional<Figures::Shop>(Figures::Shop{}) << true << false;
        Figures::Shop waiting;
        waiting.pendingCount = 1;
        QTest::newRow("one pending order") << std::optional<Figures::Shop>(waiting) << true << true;
    }

    void shopCard()
    {
        QFETCH(std::optional<Figures::Shop>, shop);
        QFETCH(bool, tiles);
        QFETCH(bool, highlighted);
        Figures figures;
        figures.shop = shop;
        StatisticsScreen *screen = open();
        screen->showFigures(figures);
        auto *pending = screen->findChild<QWidget *>(QStringLiteral("shopPendingTile"));
        // The tiles and the empty text exclude each other, so the same flag is checked both ways.
        // isVisibleTo() is needed because both widgets exist in either state.
        QCOMPARE(pending->isVisibleTo(screen), tiles);
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("shopSalesEmpty"))->isVisibleTo(screen), !tiles);
        if (!tiles)
            return;
        QCOMPARE(pending->property("highlighted").toBool(), highlighted);
        // Both data rows that get this far have no pickup order and no revenue, so the zeros have
        // to be written out and not left blank.
        QCOMPARE(labelText(screen->findChild<QWidget *>(QStringLiteral("pickupBadge")), QStringLiteral("badgeCount")),
                 QStringLiteral("0"));
        QCOMPARE(
            labelText(screen->findChild<QWidget *>(QStringLiteral("shopRevenueTile")), QStringLiteral("tileValue")),
            QStringLiteral("0 MAD"));
        // The shop card never offers its list.
        QVERIFY(!seeMoreButton(screen, QStringLiteral("shopSalesCard")));
    }

    // Without localizations the word follows the number, "1 visite" but "2 visites". With them
    // loaded, one form serves every number, as in "2 visite(s)", so both numbers are tried in both
    // modes.
    void countedTexts_data()
    {
        QTest::addColumn<bool>("translated");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("visits");
        QTest::addColumn<QString>("sold");
        QTest::addColumn<QString>("newClients");
        QTest::newRow("one") << false << 1 << "1 visite"
                             << "1 vendu"
                             << "nouveau client";
        QTest::newRow("two") << false << 2 << "2 visites"
                             << "2 vendus"
                             << "nouveaux clients";
        QTest::newRow("one, translated") << true << 1 << "1 visite(s)"
                                         << "1 vendu(s)"
                                         << "nouveau(x) client(s)";
        QTest::newRow("two, translated") << true << 2 << "2 visite(s)"
                                         << "2 vendu(s)"
                                         << "nouveau(x) client(s)";
    }

    void countedTexts()
    {
        QFETCH(bool, translated);
        QFETCH(int, n);
        QFETCH(QString, visits);
        QFETCH(QString, sold);
        QFETCH(QString, newClients);
        if (translated)
            DashboardFixture::useLanguage(QStringLiteral("fr"));
        QCOMPARE(statistics_views::visitsText(n), visits);
        QCOMPARE(statistics_views::soldText(n), sold);
        QCOMPARE(statistics_views::newClientsText(n), newClients);
        // The localizations are shared by the process. If a comparison above fails, this line is
        // not reached, and the next init() clears them instead.
        AppLocalizations::setCurrent(nullptr);
    }

    void unnamedClientReadsClient()
    {
        Figures figures;
        figures.topClients.append(clientRow(1, 250, 2, std::nullopt));
        // One client fills both cards, so the same missing name and the same two visits are read
        // in two layouts: "2 visites" as the detail of one, "2x" as the pill of the other.
        figures.recurringClients = figures.topClients;
        figures.recurringCount = 1;
        figures.recurringShare = 100;
        StatisticsScreen *screen = open();
        screen->showFigures(figures);
        QWidget *row =
            card(screen, QStringLiteral("topClientsCard"))->findChild<QWidget *>(QStringLiteral("topClientRow"));
        QCOMPARE(rowText(row, StatisticsRow::Part::name), QStringLiteral("Client"));
        // The initial is taken from the replacement text "Client", so the avatar is not left blank
        // for a client without a name.
        QCOMPARE(rowText(row, StatisticsRow::Part::avatar), QStringLiteral("C"));
        QCOMPARE(rowText(row, StatisticsRow::Part::detail), QStringLiteral("2 visites"));
        QWidget *recurring = card(screen, QStringLiteral("recurringClientsCard"));
        QCOMPARE(labelText(recurring, QStringLiteral("recurringShare")), QStringLiteral("100%"));
        QCOMPARE(rowText(recurring, StatisticsRow::Part::pill), QStringLiteral("2x"));
        QCOMPARE(rowText(recurring, StatisticsRow::Part::detail), QStringLiteral("250 MAD dépensés"));
    }

    // A name longer than its row is cut with "…" and offered whole; the avatar stands at the
    // start of the reading direction and the amount at its end, whatever the name's own script.
    void aLongNameIsCutAndThePartsFollowTheLayout_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("name");
        QTest::newRow("left to right") << Qt::LeftToRight
                                       << QStringLiteral("Marie-Christine de la Fontaine-Beaumarchais Dupont");
        QTest::newRow("right to left, a French name")
            << Qt::RightToLeft << QStringLiteral("Marie-Christine de la Fontaine-Beaumarchais Dupont");
        QTest::newRow("right to left, an Arabic name")
            << Qt::RightToLeft << QStringLiteral("فاطمة الزهراء بنت عبد الرحمن العلوي الإدريسي الحسني");
    }

    void aLongNameIsCutAndThePartsFollowTheLayout()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, name);
        // Made without a parent, so nothing else deletes it; the unique_ptr below takes it over
        // before any check can leave the test.
        StatisticsRow *row = statistics_views::makeTopClientRow(false, nullptr);
        const std::unique_ptr<StatisticsRow> owned(row);
        row->setLayoutDirection(direction);
        statistics_views::fillTopClientRow(row, clientRow(1, 12500, 3, name), QStringLiteral("MAD"));
        row->resize(260, row->sizeHint().height());
        // These two checks make sure that the case is the intended one: at 260 pixels the row is
        // narrower than its full content but wider than its minimum, so the name has to give way.
        QVERIFY(row->sizeHint().width() > 260);
        QVERIFY(row->minimumSizeHint().width() < 260);

        // The row keeps the full name in text(), and shownName() is what is left of it after the
        // cut. The cut one must be shorter even with the ellipsis counted.
        QCOMPARE(*row->text(StatisticsRow::Part::name), name);
        QVERIFY(row->shownName().endsWith(QStringLiteral("…")));
        QVERIFY(row->shownName().size() < name.size());
        // A screen reader hears the whole name and the amount.
        QVERIFY(row->accessibleName().contains(name));
        QVERIFY(row->accessibleName().contains(*row->text(StatisticsRow::Part::amount)));

        // grab() paints the row into a picture although it has never been shown, so no window is
        // needed.
        const QImage picture = row->grab().toImage();
        const int middle = picture.height() / 2;
        // The two positions mirror each other: in a picture 260 pixels wide they are columns 4 and
        // 255, each with four columns between it and the edge where reading starts.
        const int avatarX = direction == Qt::LeftToRight ? 4 : picture.width() - 5;
        QCOMPARE(QColor(picture.pixel(avatarX, middle)), QColor(0xE4, 0xEF, 0xE0));
        // The amount's ink reaches the row's far edge.
        const auto inkIn = [&](int from, int to) {
            // Looks at the columns from `from` up to but not including `to`. The limit of 80 is
            // far below the one in inked(), so only dark text counts and pale fills or soft edges
            // do not.
            for (int x = from; x < to; ++x) {
                for (int y = 0; y < picture.height(); ++y) {
                    if (qGray(picture.pixel(x, y)) < 80)
                        return true;
                }
            }
            return false;
        };
        // The far edge is a strip of four columns: 256 to 259 of a picture 260 wide when reading
        // from the left, 0 to 3 when reading from the right.
        const int edge = picture.width() - 4;
        QVERIFY(direction == Qt::LeftToRight ? inkIn(edge, picture.width()) : inkIn(0, 4));
    }

    void barsAndBadgesReadInRightToLeft()
    {
        Figures figures;
        // The bars compare with the largest count and not with the total. The second service has 1
        // against 4, so its bar is filled to 0.25, although its share is given as 20.
        figures.popularServices = {{QStringLiteral("Coupe"), 4, 80}, {QStringLiteral("Soin"), 1, 20}};
        // A small drop rounds to zero but keeps its sign. The resulting "-0%" has a sign at one
        // end and a percent mark at the other, the kind of text that right-to-left layout can
        // reorder.
        figures.change = Figures::Change{-0.3};
        StatisticsScreen *screen = open();
        screen->showFigures(figures);
        // Cropped to the ink because the label may sit or align differently in the other
        // direction; only the glyphs and their order should be compared.
        const auto pictureOfChange = [screen] {
            auto *text = screen->findChild<QLabel *>(QStringLiteral("changeText"));
            return inked(text->grab().toImage());
        };
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("changeText"))->text(), QStringLiteral("-0%"));
        // Taken before the direction changes, as the reference for the second picture.
        const QImage leftToRight = pictureOfChange();

        ui::applyLanguage(qApp, Qt::RightToLeft);
        settle();
        // A language change shows the sources again: these figures are shown anew.
        screen->showFigures(figures);
        // The same glyphs in the same order: "-0%", never "0%-".
        QCOMPARE(pictureOfChange(), leftToRight);
        // The card's shown rows: more are made ahead, hidden.
        QList<RatioBar *> bars =
            card(screen, QStringLiteral("popularServicesCard"))->findChildren<RatioBar *>(QStringLiteral("rowBar"));
        // Hidden spare rows have bars too, so without this filter the count of 2 and the index
        // below would not describe what is shown.
        bars.removeIf([screen](const RatioBar *bar) { return !bar->isVisibleTo(screen); });
        QCOMPARE(bars.size(), 2);
        RatioBar *second = bars.at(1);
        QCOMPARE(second->fillRatio(), 0.25);
        const QImage bar = second->grab().toImage();
        const int middle = bar.height() / 2;
        // A quarter filled from the right, the start of the reading direction.
        QVERIFY(qGray(bar.pixel(bar.width() - 4, middle)) < 150);
        // The other end must stay light. Together with the dark right end this excludes a bar that
        // is full, empty or filled from the left.
        QVERIFY(qGray(bar.pixel(4, middle)) > 200);
    }

    // The page opens with its period marked: only a change of period moves the marks.
    void periodChipsOpenMarked()
    {
        // Used on its own, without a screen, container or any signal, so the mark can only come
        // from construction.
        StatisticsPeriodChips chips;
        chips.resize(chips.sizeHint());
        // Reads one pixel of a chip's picture, 8 columns in from the left at mid-height, as the
        // sample of its fill.
        const auto fillOf = [&chips](const char *name) {
            const QImage look = chips.findChild<QWidget *>(QLatin1String(name))->grab().toImage();
            return look.pixelColor(8, look.height() / 2).rgb();
        };
        // The number holds no alpha byte. QColor ignores alpha when built from a plain RGB number
        // and is opaque, so it can equal the colour read from the picture.
        QCOMPARE(fillOf("statisticsPeriod_currentMonth"), QColor(0xF3F8F1).rgb());
        QCOMPARE(fillOf("statisticsPeriod_lastYear"), QColor(Qt::white).rgb());
    }

private:
    // The pointer is only lent: m_screen owns the screen until cleanup() or another open(). Tests
    // that need an account sign in before calling this, and the generous size leaves room for the
    // cards.
    StatisticsScreen *open()
    {
        m_screen = std::make_unique<StatisticsScreen>(*m_container);
        m_screen->resize(1100, 1400);
        m_screen->show();
        return m_screen.get();
    }

    // The visit takes place at 10:00 on the salon's own wall clock, well away from midnight, so
    // the date given is the date counted whatever zone the computer is in.
    void add(const QString &salonId, const QDate &date, const QString &status, double price, const QString &clientId)
    {
        m_fixture->addAppointment(salonId, DashboardFixture::wallClock(date, QTime(10, 0)), status, price,
                                  {{QStringLiteral("clientId"), clientId}});
    }

    // Each order gets a unique path, so two orders never overwrite each other. It is dated one day
    // before Now, June 10, which puts it inside the current month.
    void addOrder(const QString &salonId, const QString &status, double total, double fee, const QString &method)
    {
        m_fixture->backend().put(QStringLiteral("orders/") + uniqueName(QStringLiteral("order")),
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("status"), status},
                                  {QStringLiteral("totalPrice"), total},
                                  {QStringLiteral("deliveryFee"), fee},
                                  {QStringLiteral("deliveryMethod"), method},
                                  {QStringLiteral("createdAt"), cloud::Timestamp::fromDateTime(Now.addDays(-1))}});
    }

    // Destroyed in reverse order of declaration: the screen, then the container it uses, then the
    // fixture with the backend.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<StatisticsScreen> m_screen;
};

QTEST_MAIN(StatisticsScreenTest)
#include "statistics_screen_test.moc"
