/*
 * Drives the finances page through its widgets, from stored charges and appointments to the texts
 * of its cards, list and dialog. One fixture store lasts the whole run, while init() puts a new
 * HeldQueryBackend in front of it, creates a container and fixes the clock for each test. A test
 * signs in an owner, stores data under the salon id it gets back, calls open() and waits for the
 * content before reading figures. The held backend lets a test delay or fail the page's queries,
 * and cleanup() frees whatever is still held.
 */
#include "dashboard/dashboard_fixture.h"
#include "finances/held_query_backend.h"

#include "platform/cloud/database.h"
#include "platform/ui/transient_message.h"
#include "screens/finances/charge_list_model.h"
#include "screens/finances/charge_row_delegate.h"
#include "screens/finances/finances_screen.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/stat_card.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

namespace {

// Thursday January 15, 2026, in the afternoon wherever the computer is.
const QDateTime Now(QDate(2026, 1, 15), QTime(14, 0), QTimeZone::utc());

// A missing card or label gives a marker text with the card's name, so the comparison fails with a
// readable message instead of a null pointer.
QString cardValue(const QWidget *root, const QString &card)
{
    auto *stat = root->findChild<StatCard *>(card);
    auto *label = stat ? stat->findChild<QLabel *>(QStringLiteral("statCardValue")) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(card);
}

// Reads the colour from the icon label's iconColor property, not from painted pixels. The card
// must exist.
QColor cardColor(const QWidget *root, const QString &card)
{
    return root->findChild<StatCard *>(card)
        ->findChild<QLabel *>(QStringLiteral("statCardIcon"))
        ->property("iconColor")
        .value<QColor>();
}

// Finds hidden labels too, so a text can be compared whether or not it is on view.
QString text(const QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// isVisible() also depends on the ancestors, so this is false until the window is shown. Tests
// wait on it before they read the cards.
bool contentShown(const QWidget *root)
{
    return root->findChild<QWidget *>(QStringLiteral("financesContent"))->isVisible();
}

// Reads the rows from the model, because the delegate paints them and there are no labels to look
// up. Each row becomes title|subtitle|amount, such as "Loyer|Fixe · Loyer du local|9000 MAD".
QStringList rowTitles(const QWidget *root)
{
    QStringList titles;
    const auto *model = root->findChild<QListView *>(QStringLiteral("financesChargesList"))->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->index(row, 0).data(ChargeListModel::TitleRole).toString() + QLatin1Char('|')
                      + model->index(row, 0).data(ChargeListModel::SubtitleRole).toString() + QLatin1Char('|')
                      + model->index(row, 0).data(ChargeListModel::AmountRole).toString());
    return titles;
}

void click(QWidget *root, const QString &name)
{
    auto *button = root->findChild<QAbstractButton *>(name);
    // On a missing button this records the failure and returns from click() alone; the calling
    // test goes on to its next line.
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class FinancesScreenTest : public QObject
{
    Q_OBJECT

private:
    // Needs the container from init(). The window takes ownership of the screen, so the returned
    // pointer is good until cleanup() resets the window.
    FinancesScreen *open()
    {
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(1100, 760);
        auto *screen = new FinancesScreen(*m_container);
        m_window->setCentralWidget(screen);
        m_window->show();
        return screen;
    }

    // Writes a charge straight into the fixture's store, without the dialog. Charges share one
    // createdAt unless given another, so a test that depends on row order must pass its own.
    void addCharge(const QString &salonId, const QString &label, const QString &category, const QString &type,
                   double amount, int month, int year, qint64 createdAt = 1760000000)
    {
        // A unique id keeps a second charge with the same label from overwriting the first.
        m_fixture->backend().put(QStringLiteral("charges/") + uniqueName(QStringLiteral("charge")),
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("category"), category},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("amount"), amount},
                                  {QStringLiteral("month"), month},
                                  {QStringLiteral("year"), year},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{createdAt, 0}}});
    }

    QWidget *openAddDialog(FinancesScreen *screen)
    {
        click(screen, QStringLiteral("financesAddCharge"));
        QWidget *form = nullptr;
        // QTRY_VERIFY leaves with a bare return when it fails, which a function returning a
        // pointer cannot contain, hence the lambda. The condition assigns form on each try; after
        // a time-out it is still null and is returned as such.
        [&] { QTRY_VERIFY((form = m_window->findChild<QWidget *>(QStringLiteral("addChargeForm")))); }();
        return form;
    }

    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
    // Kept as a member so that cleanup() can release queries even when a test stopped halfway.
    std::shared_ptr<HeldQueryBackend> m_held;

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void init()
    {
        // Set before a screen is built, because the page opens on the current month and the tests
        // expect January 2026.
        ProviderFixture::setNow(Now);
        // The tests compare the French texts that the page shows when no localization is current.
        AppLocalizations::setCurrent(nullptr);
        // A new wrapper for each test, so held queries, their indexes and the failing switch do
        // not carry over.
        m_held = std::make_shared<HeldQueryBackend>(m_fixture->backend().database().backend());
        cloud::Database::setDefaultBackend(m_held);
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The screen refers to the container, so its window is destroyed first.
        m_window.reset();
        m_container.reset();
        // Holding ends before the release, so that a query started by a released answer is not
        // held in its turn.
        m_held->setHolding(false);
        for (int i = 0; i < m_held->heldCount(); ++i)
            m_held->release(i);
        settle();
        // Back to the fixture's own backend before signing out, so that nothing started from here
        // on goes through the wrapper.
        cloud::Database::setDefaultBackend(m_fixture->backend().database().backend());
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        ProviderFixture::restoreClock();
        settle();
    }

    void monthFigures_data()
    {
        QTest::addColumn<QList<double>>("completed");
        QTest::addColumn<QList<double>>("charges");
        QTest::addColumn<QString>("revenue");
        QTest::addColumn<QString>("spent");
        QTest::addColumn<QString>("net");
        QTest::addColumn<bool>("netGreen");
        // 300 + 150.5 = 450.5 shows as 451 and 120 + 30.25 = 150.25 as 150, but the net is 300 and
        // not 301: it is taken from the exact sums (300.25) and rounded last.
        QTest::newRow("profit") << QList<double>{300, 150.5} << QList<double>{120, 30.25} << "451 MAD"
                                << "150 MAD"
                                << "300 MAD" << true;
        // The boundary case: a net of exactly zero still counts as green, so only a negative net
        // loses the colour.
        QTest::newRow("exactly even is green") << QList<double>{200} << QList<double>{200} << "200 MAD"
                                               << "200 MAD"
                                               << "0 MAD" << true;
        QTest::newRow("no revenue is a loss") << QList<double>{} << QList<double>{80} << "0 MAD"
                                              << "80 MAD"
                                              << "-80 MAD" << false;
        QTest::newRow("nothing at all") << QList<double>{} << QList<double>{} << "0 MAD"
                                        << "0 MAD"
                                        << "0 MAD" << true;
    }

    void monthFigures()
    {
        QFETCH(QList<double>, completed);
        QFETCH(QList<double>, charges);
        const QString salonId = m_fixture->signInOwner();
        // January 10 lies before the fixed "now" of January 15, within the month that the page
        // opens on.
        for (double price : completed)
            m_fixture->addAppointment(salonId, DashboardFixture::wallClock(QDate(2026, 1, 10), QTime(11, 0)),
                                      QStringLiteral("completed"), price);
        // Neither an upcoming appointment of the month nor a completed one of the month before counts.
        m_fixture->addAppointment(salonId, DashboardFixture::wallClock(QDate(2026, 1, 20), QTime(11, 0)),
                                  QStringLiteral("upcoming"), 999);
        m_fixture->addAppointment(salonId, DashboardFixture::wallClock(QDate(2025, 12, 20), QTime(11, 0)),
                                  QStringLiteral("completed"), 999);
        for (double amount : charges)
            addCharge(salonId, QStringLiteral("Loyer"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), amount, 1,
                      2026);
        // Counting this February charge would raise the spending of the profit row from 150 to
        // 1149.
        addCharge(salonId, QStringLiteral("Autre mois"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 999, 2, 2026);

        FinancesScreen *screen = open();
        QTRY_VERIFY(contentShown(screen));
        QCOMPARE(text(screen, QStringLiteral("financesMonthLabel")), QStringLiteral("janvier 2026"));
        QTEST(cardValue(screen, QStringLiteral("financesRevenueCard")), "revenue");
        QTEST(cardValue(screen, QStringLiteral("financesChargesCard")), "spent");
        QTEST(cardValue(screen, QStringLiteral("financesNetCard")), "net");
        QFETCH(bool, netGreen);
        // Compared as a truth value so that it works both ways: a loss must not be green, whatever
        // other colour it has.
        QCOMPARE(cardColor(screen, QStringLiteral("financesNetCard")) == QColor(0xFF388E3C), netGreen);
        // The text is there even while the label is hidden; the next check covers whether it is on
        // view.
        QCOMPARE(text(screen, QStringLiteral("financesNoCharges")), QStringLiteral("Aucune charge ce mois."));
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("financesNoCharges"))->isVisible(), charges.isEmpty());
    }

    void rowsAsStoredNewestFirst()
    {
        const QString salonId = m_fixture->signInOwner();
        // The older charge is stored first, so a list in order of insertion would come out the
        // wrong way round.
        addCharge(salonId, QStringLiteral("Loyer du local"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 9000, 1,
                  2026, 1767300000);
        addCharge(salonId, QStringLiteral("Shampoings"), QStringLiteral("Variable"), QStringLiteral("Produits"), 12.5,
                  1, 2026, 1767400000);
        FinancesScreen *screen = open();
        QTRY_VERIFY(contentShown(screen));
        // The title is the type, and the subtitle joins category and label. 12.5 shows as 13, so
        // halves round up here and not to the even neighbour.
        QCOMPARE(rowTitles(screen),
                 (QStringList{"Produits|Variable · Shampoings|13 MAD", "Loyer|Fixe · Loyer du local|9000 MAD"}));
        const auto *model = screen->findChild<QListView *>(QStringLiteral("financesChargesList"))->model();
        // Row 0 is the newer, variable charge; FixedRole has to follow the category and not the
        // type.
        QCOMPARE(model->index(0, 0).data(ChargeListModel::FixedRole).toBool(), false);
        QCOMPARE(model->index(1, 0).data(ChargeListModel::FixedRole).toBool(), true);
    }

    // Each neighbouring month has its own amount, so both a wrong month and a wrong year show up
    // in the charges card: December 2026 would give 0 MAD instead of 50.
    void monthsWrapAroundTheYear()
    {
        const QString salonId = m_fixture->signInOwner();
        addCharge(salonId, QStringLiteral("Décembre"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 50, 12, 2025);
        addCharge(salonId, QStringLiteral("Février"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 70, 2, 2026);
        FinancesScreen *screen = open();
        QTRY_VERIFY(contentShown(screen));
        click(screen, QStringLiteral("financesPrevMonth"));
        QCOMPARE(text(screen, QStringLiteral("financesMonthLabel")), QStringLiteral("décembre 2025"));
        // The label changes at once with the click, but the figures come from a new load and have
        // to be waited for.
        QTRY_COMPARE(cardValue(screen, QStringLiteral("financesChargesCard")), QStringLiteral("50 MAD"));
        click(screen, QStringLiteral("financesNextMonth"));
        // Two steps forward from December 2025 pass through January and cross the year's end the
        // other way.
        click(screen, QStringLiteral("financesNextMonth"));
        QCOMPARE(text(screen, QStringLiteral("financesMonthLabel")), QStringLiteral("février 2026"));
        QTRY_COMPARE(cardValue(screen, QStringLiteral("financesChargesCard")), QStringLiteral("70 MAD"));
        QCOMPARE(screen->shownYear(), 2026);
    }

    // A slow answer for a month no longer shown must not replace the shown month's figures.
    void onlyTheShownMonthsAnswerIsKept()
    {
        const QString salonId = m_fixture->signInOwner();
        addCharge(salonId, QStringLiteral("Janvier"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 10, 1, 2026);
        addCharge(salonId, QStringLiteral("Février"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 20, 2, 2026);
        // The revenue is read a week at a time, the weeks of a month all asked at once.
        constexpr int kJanuaryWeeks = 5;
        // In weeks of seven days, the 31 days of January take five queries (four full weeks and
        // three days) and the 28 days of February 2026 take four.
        constexpr int kFebruaryWeeks = 4;
        // Must be on before the screen opens, or January's queries would be answered straight
        // away.
        m_held->setHolding(true);
        FinancesScreen *screen = open();
        QTRY_COMPARE(m_held->heldCount(), kJanuaryWeeks);
        click(screen, QStringLiteral("financesNextMonth"));
        QTRY_COMPARE(m_held->heldCount(), kJanuaryWeeks + kFebruaryWeeks);
        // Queries made from now on go straight through, while those already held still wait for
        // their release().
        m_held->setHolding(false);
        // Held queries are numbered in order of arrival: 0 to 4 are January's and 5 to 8
        // February's. February is answered first, which makes January's answers the late ones.
        for (int week = kJanuaryWeeks; week < kJanuaryWeeks + kFebruaryWeeks; ++week)
            m_held->release(week);
        QTRY_VERIFY(contentShown(screen));
        QTRY_COMPARE(cardValue(screen, QStringLiteral("financesChargesCard")), QStringLiteral("20 MAD"));
        for (int week = 0; week < kJanuaryWeeks; ++week)
            m_held->release(week);
        // A fixed wait, because the test is that nothing changes: a retrying check would pass at
        // once, before the late answers had any effect.
        QTest::qWait(200);
        QCOMPARE(cardValue(screen, QStringLiteral("financesChargesCard")), QStringLiteral("20 MAD"));
        QCOMPARE(text(screen, QStringLiteral("financesMonthLabel")), QStringLiteral("février 2026"));
    }

    void failedLoadShowsTheErrorAndMonthsStayUsable()
    {
        const QString salonId = m_fixture->signInOwner();
        addCharge(salonId, QStringLiteral("Février"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 20, 2, 2026);
        // Set before opening, so the very first load fails.
        m_held->setFailing(true);
        FinancesScreen *screen = open();
        auto *error = screen->findChild<QLabel *>(QStringLiteral("financesError"));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->text(),
                 QStringLiteral("Erreur: Connexion au service impossible. Vérifiez votre connexion "
                                "Internet puis réessayez."));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("financesLoading"))->isVisible());
        // Changing the month starts a new load, which now succeeds and must take the error away.
        // The charge was stored for February so that this second load has a figure to show.
        m_held->setFailing(false);
        click(screen, QStringLiteral("financesNextMonth"));
        QTRY_VERIFY(contentShown(screen));
        QVERIFY(!error->isVisible());
        QCOMPARE(cardValue(screen, QStringLiteral("financesChargesCard")), QStringLiteral("20 MAD"));
    }

    // Covers both messages and the order of the checks: with an empty description and the amount
    // "abc", the message about the description wins.
    void addDialogRefusals_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        const QString label = QStringLiteral("Veuillez saisir un libellé.");
        const QString bad = QStringLiteral("Veuillez saisir un montant valide.");
        QTest::newRow("blank description") << "   "
                                           << "50" << label;
        QTest::newRow("label tested first") << ""
                                            << "abc" << label;
        // A comma is refused rather than read as 12.5 or skipped to make 125.
        QTest::newRow("decimal comma") << "Loyer"
                                       << "12,5" << bad;
        QTest::newRow("zero") << "Loyer"
                              << "0" << bad;
        QTest::newRow("negative") << "Loyer"
                                  << "-5" << bad;
        QTest::newRow("empty") << "Loyer"
                               << "" << bad;
        QTest::newRow("infinity") << "Loyer"
                                  << "inf" << bad;
        QTest::newRow("not a number") << "Loyer"
                                      << "nan" << bad;
    }

    void addDialogRefusals()
    {
        QFETCH(QString, description);
        QFETCH(QString, amount);
        const QString salonId = m_fixture->signInOwner();
        FinancesScreen *screen = open();
        QTRY_VERIFY(contentShown(screen));
        QWidget *form = openAddDialog(screen);
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("addChargeDescription")), description);
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("addChargeAmount")), amount);
        click(form, QStringLiteral("addChargeSave"));
        QTEST(text(form, QStringLiteral("addChargeErrorText")), "message");
        QVERIFY(form->findChild<QWidget *>(QStringLiteral("addChargeError"))->isVisible());
        // Gives a write sent in spite of the message time to land, so that the empty result below
        // means something.
        settle();
        // Asks the fixture's database directly, limited to this salon because charges of other
        // tests may still be in the store.
        const cloud::QuerySnapshot stored =
            test::await(m_fixture->backend()
                            .database()
                            .collection(QStringLiteral("charges"))
                            .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
                            .get());
        QVERIFY(stored.isEmpty());
    }

    // Added while February is shown: stored for February of that year, whatever today is.
    void addStoresTheShownMonthAndReloads()
    {
        const QString salonId = m_fixture->signInOwner();
        FinancesScreen *screen = open();
        QTRY_VERIFY(contentShown(screen));
        click(screen, QStringLiteral("financesNextMonth"));
        QTRY_VERIFY(contentShown(screen));
        QWidget *form = openAddDialog(screen);
        auto *type = form->findChild<QComboBox *>(QStringLiteral("addChargeType"));
        // Checks the dialog's initial choices through the item data, which is what gets stored,
        // and not through the displayed text.
        QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("addChargeCategory"))->currentData().toString(),
                 QStringLiteral("Fixe"));
        QCOMPARE(type->currentData().toString(), QStringLiteral("Salaire"));
        type->setCurrentIndex(type->findData(QStringLiteral("Équipement")));
        // The spaces around both entries must not survive: the stored values checked below are
        // "Bac" and 1250.5.
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("addChargeDescription")), QStringLiteral(" Bac "));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("addChargeAmount")), QStringLiteral(" 1250.5 "));
        click(form, QStringLiteral("addChargeSave"));
        // The list rounds the amount to 1251, while the store keeps 1250.5.
        QTRY_COMPARE(rowTitles(screen), (QStringList{"Équipement|Fixe · Bac|1251 MAD"}));
        QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("addChargeForm")));

        const cloud::QuerySnapshot stored =
            test::await(m_fixture->backend()
                            .database()
                            .collection(QStringLiteral("charges"))
                            .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
                            .get());
        // Exactly one charge, so the single click on save wrote once.
        QCOMPARE(stored.size(), 1);
        const cloud::ValueMap &data = stored.docs().first().data();
        QCOMPARE(data.value(QStringLiteral("label")), cloud::Value(QStringLiteral("Bac")));
        QCOMPARE(data.value(QStringLiteral("amount")), cloud::Value(1250.5));
        // The clock still says January; the 2 can come only from the month on view.
        QCOMPARE(data.value(QStringLiteral("month")), cloud::Value(2));
        QCOMPARE(data.value(QStringLiteral("year")), cloud::Value(2026));
        QCOMPARE(data.value(QStringLiteral("category")), cloud::Value(QStringLiteral("Fixe")));
    }

    void deleteRemovesTheRow()
    {
        const QString salonId = m_fixture->signInOwner();
        addCharge(salonId, QStringLiteral("Loyer du local"), QStringLiteral("Fixe"), QStringLiteral("Loyer"), 9000, 1,
                  2026, 1767300000);
        // Created later than the rent, so this charge is row 0, the one deleted below.
        addCharge(salonId, QStringLiteral("Shampoings"), QStringLiteral("Variable"), QStringLiteral("Produits"), 40, 1,
                  2026, 1767400000);
        FinancesScreen *screen = open();
        QTRY_COMPARE(rowTitles(screen).size(), 2);
        auto *list = screen->findChild<QListView *>(QStringLiteral("financesChargesList"));
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // The delete button belongs to the delegate and is no widget, so the click goes to the
        // viewport at the place the delegate computes. That place depends on the layout direction,
        // and visualRect() is already in viewport coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          ChargeRowDelegate::deleteButtonRect(row, list->layoutDirection()).center());
        QTRY_COMPARE(rowTitles(screen), (QStringList{"Loyer|Fixe · Loyer du local|9000 MAD"}));
        // The total must follow the list: 9040 before the deletion, 9000 after it.
        QCOMPARE(cardValue(screen, QStringLiteral("financesChargesCard")), QStringLiteral("9000 MAD"));
    }
};

QTEST_MAIN(FinancesScreenTest)
#include "finances_screen_test.moc"
