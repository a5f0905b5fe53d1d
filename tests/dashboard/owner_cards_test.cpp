/*
 * Builds the owner's setup card and task card as real widgets on a hidden-until-needed host and
 * checks them against data held by a fixture backend. A test signs an owner in, puts documents in
 * the backend, creates a card through one of the helpers at the end of the class, and then polls
 * until the data has travelled through the providers to the rows. Clicks go back the other way:
 * they are checked in the navigation provider, the preferences or the stored salon document. The
 * fixture lives for the whole run, while the preferences, container and host are made anew for
 * each test.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/settings/preferences.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_providers.h"
#include "providers/owner_tasks_provider.h"
#include "providers/setup_tasks_provider.h"
#include "screens/dashboard/owner_setup_card.h"
#include "screens/dashboard/owner_tasks_card.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The rows on show, in their order on the card, by object name.
QStringList rowsOf(const QWidget *card, const QString &prefix)
{
    // findChildren searches all depths, so rows are found wherever the card nests them. The prefix
    // keeps out other buttons, such as the header and the dismiss crosses.
    QList<const QAbstractButton *> rows;
    for (const QAbstractButton *row : card->findChildren<QAbstractButton *>()) {
        // isHidden looks at the row's own flag. Rows inside a folded container still count here,
        // which isVisible would not allow.
        if (row->objectName().startsWith(prefix) && !row->isHidden())
            rows.append(row);
    }
    // findChildren returns children in an order that need not match the screen, since a row built
    // later can sit higher. The layout index gives the real place, so a row must have a parent
    // with a layout.
    const auto place = [](const QWidget *row) { return row->parentWidget()->layout()->indexOf(row); };
    // Lines between the rows take up layout indexes too. That leaves gaps in the numbers but does
    // not disturb the order.
    std::sort(rows.begin(), rows.end(), [&](const QWidget *a, const QWidget *b) { return place(a) < place(b); });
    QStringList names;
    // Cuts the prefix off: "setupRow_loyalty" without the nine characters of "setupRow_" becomes
    // "loyalty".
    for (const QAbstractButton *row : std::as_const(rows))
        names.append(row->objectName().mid(prefix.size()));
    return names;
}

// The row of that name on show; rows replaced by a new list linger, hidden, until deleted.
QAbstractButton *row(const QWidget *card, const QString &name)
{
    for (QAbstractButton *button : card->findChildren<QAbstractButton *>(name)) {
        if (!button->isHidden())
            return button;
    }
    // Null is a normal answer while the data is still on its way, so callers can poll this with
    // QTRY_VERIFY.
    return nullptr;
}

// Turns a missing row or label into a marker text, so that a comparison fails with a readable
// message instead of dereferencing null. This also lets the result of row() be passed straight in
// while polling.
QString labelText(const QWidget *card, const QString &name)
{
    if (!card)
        return QStringLiteral("<no such row>");
    // Names such as "setupRowTitle" are repeated in the rows, and findChild returns one match. To
    // read a given row's label, pass that row and not the whole card.
    auto *label = card->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// Every setup step open except the ranking of employees.
cloud::ValueMap bareSalon()
{
    // The explicit false is what opens the loyalty step. nothingOpenMeansNoCard leaves the field
    // out and expects no such step, although it does not dismiss it.
    return {{QStringLiteral("rewardPointsEnabled"), false}};
}

} // namespace

// The card pointers used in the tests belong to the host and die with it in cleanup(), so none may
// be kept from one test to the next.
class OwnerCardsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void init()
    {
        // Language is global state. Clearing it here keeps a translation chosen by an earlier test
        // from carrying over.
        AppLocalizations::setCurrent(nullptr);
        // A new directory gives each test an empty preferences file, so a folded flag stored by
        // one test is not read by the next.
        m_settingsDir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_shared<settings::Preferences>(m_settingsDir->filePath(QStringLiteral("prefs.ini")));
        // A new container also resets the navigation provider, which the tests expect to hold no
        // page until something is clicked.
        m_container = std::make_unique<state::Container>();
        m_host = std::make_unique<QWidget>();
        m_host->resize(800, 700);
        // A layout constructed with a widget installs itself on it and is owned by it. The card
        // helpers rely on it through m_host->layout().
        new QVBoxLayout(m_host.get());
    }

    void cleanup()
    {
        // The host goes first because its cards were given a reference to the container, which
        // must outlive them.
        m_host.reset();
        m_container.reset();
        // The backend is shared by all tests, so the owner of this one must be signed out before
        // the next signs in.
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    void setupRowsFollowTheChecklist()
    {
        m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        const QStringList expected{"googleReview", "firstPromo", "firstProduct", "firstPack",
                                   "salonImages",  "team",       "loyalty",      "smartPromotions"};
        // The salon arrives asynchronously, hence the polling. Once the rows are there, the badge
        // and the texts are expected to be right without further waiting.
        QTRY_COMPARE(rowsOf(card, QStringLiteral("setupRow_")), expected);
        QCOMPARE(labelText(card, QStringLiteral("ownerSetupBadge")), QStringLiteral("8"));
        QCOMPARE(labelText(card, QStringLiteral("ownerSetupTitle")), QStringLiteral("Configurer votre salon"));
        auto *images = row(card, QStringLiteral("setupRow_salonImages"));
        QCOMPARE(labelText(images, QStringLiteral("setupRowTitle")),
                 QStringLiteral("Ajouter des photos de votre salon"));
        QCOMPARE(labelText(images, QStringLiteral("setupRowSubtitle")),
                 QStringLiteral("Au moins 3 photos recommandées"));
    }

    // Pairs a step with the page index it must put in the navigation provider. Several steps may
    // share a page: four of the eight lead to 9.
    void setupRowLeadsToItsPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::newRow("googleReview") << "googleReview" << 9;
        QTest::newRow("firstPromo") << "firstPromo" << 9;
        QTest::newRow("firstProduct") << "firstProduct" << 10;
        QTest::newRow("firstPack") << "firstPack" << 4;
        QTest::newRow("salonImages") << "salonImages" << 3;
        QTest::newRow("team") << "team" << 5;
        QTest::newRow("loyalty") << "loyalty" << 9;
        QTest::newRow("smartPromotions") << "smartPromotions" << 9;
    }

    void setupRowLeadsToItsPage()
    {
        QFETCH(QString, name);
        QFETCH(int, page);
        m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        QTRY_VERIFY(row(card, QStringLiteral("setupRow_") + name));
        auto *button = row(card, QStringLiteral("setupRow_") + name);
        // The point is given because mouseClick otherwise aims at the centre. A spot near the left
        // edge at half height lands on the row itself and not on its dismiss cross.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, button->height() / 2));
        // The click is handled before mouseClick returns, so the page can be read at once. An
        // empty optional would mean that nothing navigated.
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>(page));
    }

    void classifyEmployeesLeadsToServices()
    {
        // The ranking step needs data that bareSalon() lacks: here one service, and two active
        // employees who are both assigned to it by name.
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("services"),
              cloud::ValueList{cloud::ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")}}}}});
        for (const QString &name : {QStringLiteral("Nadia"), QStringLiteral("Imane")}) {
            // The employee's name doubles as the document id, as in
            // "salons/<id>/teamMembers/Nadia", so the two names must differ or the second would
            // land on the first.
            m_fixture->backend().put(
                QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, name),
                {{QStringLiteral("salonId"), salonId},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("isActive"), true},
                 {QStringLiteral("assignedServiceNames"), cloud::ValueList{QStringLiteral("Coupe")}}});
        }
        OwnerSetupCard *card = setupCard();
        QTRY_VERIFY(row(card, QStringLiteral("setupRow_classifyEmployees")));
        QTest::mouseClick(row(card, QStringLiteral("setupRow_classifyEmployees")), Qt::LeftButton, {}, QPoint(30, 20));
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>(4));
    }

    void dismissRemovesTheStepOnceTheSalonComesBack()
    {
        const QString salonId = m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        QTRY_VERIFY(rowsOf(card, QStringLiteral("setupRow_")).contains(QStringLiteral("loyalty")));
        // The cross is a button of its own with its own name prefix, which is why rowsOf() with
        // "setupRow_" does not list it.
        auto *dismiss = row(card, QStringLiteral("setupDismiss_loyalty"));
        QVERIFY(dismiss);
        QCOMPARE(dismiss->toolTip(), QStringLiteral("Masquer"));
        QTest::mouseClick(dismiss, Qt::LeftButton);
        // Polled because the row is expected to leave when the changed salon is delivered, not
        // within the click.
        QTRY_VERIFY(!rowsOf(card, QStringLiteral("setupRow_")).contains(QStringLiteral("loyalty")));
        // Eight open steps less the dismissed one.
        QCOMPARE(labelText(card, QStringLiteral("ownerSetupBadge")), QStringLiteral("7"));
        // The click on the cross does not also open the step's page.
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>());
        // Reads the document from the database rather than through a provider, to show that the
        // dismissal was stored and not just applied on screen.
        const cloud::DocumentSnapshot salon =
            test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + salonId).get());
        QCOMPARE(salon.data().value(QStringLiteral("dismissedSetupTasks")),
                 cloud::Value(cloud::ValueList{QStringLiteral("loyalty")}));
    }

    void nothingOpenMeansNoCard()
    {
        // Seven steps are dismissed by id. The other two are closed by the data itself: no reward
        // flag set to false for loyalty, and no employees to rank.
        m_fixture->signInOwner({{QStringLiteral("dismissedSetupTasks"),
                                 cloud::ValueList{QStringLiteral("googleReview"), QStringLiteral("firstPromo"),
                                                  QStringLiteral("firstProduct"), QStringLiteral("firstPack"),
                                                  QStringLiteral("salonImages"), QStringLiteral("team"),
                                                  QStringLiteral("smartPromotions")}}});
        OwnerSetupCard *setup = setupCard();
        OwnerTasksCard *tasks = tasksCard();
        // A card without data could be hidden as well, so the checks below mean something only
        // once the salon is loaded. The first test asks whether the provider has a value, the
        // second whether that value holds a salon.
        QTRY_VERIFY(m_container->read(ownerSalonProvider).hasValue()
                    && m_container->read(ownerSalonProvider).value()->has_value());
        settle();
        QVERIFY(m_container->read(setupTasksProvider).isEmpty());
        // The host was shown and isHidden reads the widget's own flag, so this proves that the
        // card hid itself.
        QVERIFY(setup->isHidden());
        QVERIFY(tasks->isHidden());
    }

    void collapsedCardKeepsItsHeader()
    {
        // Stored before the card is created, so that the card starts folded without any click.
        m_preferences->setBoolean(OwnerSetupCard::kCollapsedPreference, true);
        m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        QTRY_COMPARE(labelText(card, QStringLiteral("ownerSetupBadge")), QStringLiteral("8"));
        QVERIFY(card->isCollapsed());
        // isVisibleTo asks whether the widget would show if the host did, so the answer does not
        // depend on the window being on screen.
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("ownerSetupHeader"))->isVisibleTo(m_host.get()));
        QVERIFY(!card->findChild<QWidget *>(QStringLiteral("ownerSetupRows"))->isVisibleTo(m_host.get()));
        // An unset property gives an invalid QVariant, which differs from true, so a card that
        // never sets it fails here too.
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("ownerSetupChevron"))->property("pointsDown"),
                 QVariant(true));
    }

    void headerClicksStoreTheFlagOfTheMoment()
    {
        m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        QTRY_COMPARE(labelText(card, QStringLiteral("ownerSetupBadge")), QStringLiteral("8"));
        auto *header = card->findChild<QAbstractButton *>(QStringLiteral("ownerSetupHeader"));
        auto *rows = card->findChild<QWidget *>(QStringLiteral("ownerSetupRows"));
        // No flag has been stored yet in this test, so this also fixes the default: the card
        // starts open.
        QVERIFY(rows->isVisibleTo(m_host.get()));

        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(!rows->isVisibleTo(m_host.get()));
        QCOMPARE(m_preferences->boolean(OwnerSetupCard::kCollapsedPreference), std::optional<bool>(true));

        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(rows->isVisibleTo(m_host.get()));
        // Opening must store an explicit false. An empty optional, as for the untouched preference
        // below, would not compare equal.
        QCOMPARE(m_preferences->boolean(OwnerSetupCard::kCollapsedPreference), std::optional<bool>(false));
        // The task card's preference is its own.
        QCOMPARE(m_preferences->boolean(OwnerTasksCard::kCollapsedPreference), std::optional<bool>());
    }

    void taskRows()
    {
        const QString salonId = m_fixture->signInOwner();
        for (int i = 0; i < 3; ++i) {
            // One left where at least two are wanted makes an item low. Unique names keep the
            // three items as separate documents, which gives the 3 in the row title.
            m_fixture->backend().put(QStringLiteral("inventory/") + uniqueName(QStringLiteral("item")),
                                     {{QStringLiteral("salonId"), salonId},
                                      {QStringLiteral("name"), QStringLiteral("Shampooing %1").arg(i)},
                                      {QStringLiteral("quantity"), qint64(1)},
                                      {QStringLiteral("minQuantity"), qint64(2)}});
        }
        m_fixture->backend().put(QStringLiteral("conversations/client1_") + salonId,
                                 {{QStringLiteral("ownerId"), salonId},
                                  {QStringLiteral("clientName"), QStringLiteral("Houda")},
                                  {QStringLiteral("lastMessageAt"), cloud::Timestamp::now()},
                                  {QStringLiteral("unreadByOwner"), qint64(2)}});
        OwnerTasksCard *card = tasksCard();
        // Messages come before stock although the stock documents were put first, so the order
        // belongs to the card and not to the arrival of the data.
        QTRY_COMPARE(rowsOf(card, QStringLiteral("taskRow_")), (QStringList{"messages", "lowStock"}));
        // One badge count per row, whatever the rows' counts.
        QCOMPARE(labelText(card, QStringLiteral("ownerTasksBadge")), QStringLiteral("2"));
        QCOMPARE(labelText(card, QStringLiteral("ownerTasksTitle")), QStringLiteral("Tâches à faire"));
        auto *stock = row(card, QStringLiteral("taskRow_lowStock"));
        QCOMPARE(labelText(stock, QStringLiteral("taskRowTitle")), QStringLiteral("3 produit(s) en stock faible"));
        QCOMPARE(labelText(stock, QStringLiteral("taskRowSubtitle")), QStringLiteral("Réapprovisionnement conseillé"));
        auto *messages = row(card, QStringLiteral("taskRow_messages"));
        QCOMPARE(labelText(messages, QStringLiteral("taskRowTitle")), QStringLiteral("2 message(s) non lu(s)"));

        QTest::mouseClick(stock, Qt::LeftButton, {}, QPoint(30, stock->height() / 2));
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>(8));
        QTest::mouseClick(messages, Qt::LeftButton, {}, QPoint(30, messages->height() / 2));
        // The second click replaces the 8 left by the first, so the two rows are proved to lead to
        // different pages.
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>(11));
    }

    // The French title begins with the count and the Arabic one ends with it, so the number has to
    // be placed by the translated text and not glued to the front.
    void translatedTaskTitleStillCounts()
    {
        const QString salonId = m_fixture->signInOwner();
        m_fixture->backend().put(QStringLiteral("inventory/") + uniqueName(QStringLiteral("item")),
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("name"), QStringLiteral("Gel")},
                                  {QStringLiteral("quantity"), qint64(0)},
                                  {QStringLiteral("minQuantity"), qint64(2)}});
        OwnerTasksCard *card = tasksCard();
        QTRY_VERIFY(row(card, QStringLiteral("taskRow_lowStock")));
        DashboardFixture::useLanguage(QStringLiteral("ar"));
        // QTRY_COMPARE evaluates its expression again at each attempt, so the row is looked up
        // afresh even if the language change replaced it.
        QTRY_COMPARE(labelText(row(card, QStringLiteral("taskRow_lowStock")), QStringLiteral("taskRowTitle")),
                     QStringLiteral("منتجات بمخزون منخفض: 1"));
        DashboardFixture::useLanguage(QStringLiteral("fr"));
        // The layout direction belongs to the application and outlives the test. Later tests click
        // at points measured from the left edge.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void taskCardFoldsWithItsOwnPreference()
    {
        m_preferences->setBoolean(OwnerTasksCard::kCollapsedPreference, true);
        const QString salonId = m_fixture->signInOwner();
        // The boundary case: a quantity equal to the minimum, 2 of 2, already counts as low stock.
        m_fixture->backend().put(QStringLiteral("inventory/") + uniqueName(QStringLiteral("item")),
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("name"), QStringLiteral("Gel")},
                                  {QStringLiteral("quantity"), qint64(2)},
                                  {QStringLiteral("minQuantity"), qint64(2)}});
        OwnerTasksCard *card = tasksCard();
        QTRY_COMPARE(labelText(card, QStringLiteral("ownerTasksBadge")), QStringLiteral("1"));
        // Folding hides the rows, not the card. Being hidden altogether is for a card with nothing
        // to do.
        QVERIFY(!card->isHidden());
        auto *rows = card->findChild<QWidget *>(QStringLiteral("ownerTasksRows"));
        QVERIFY(!rows->isVisibleTo(m_host.get()));
        QTest::mouseClick(card->findChild<QAbstractButton *>(QStringLiteral("ownerTasksHeader")), Qt::LeftButton);
        QVERIFY(rows->isVisibleTo(m_host.get()));
        QCOMPARE(m_preferences->boolean(OwnerTasksCard::kCollapsedPreference), std::optional<bool>(false));
    }

    void changesUpdateTheRowsInPlace()
    {
        const QString salonId = m_fixture->signInOwner();
        addLowStock(salonId);
        OwnerTasksCard *card = tasksCard();
        QTRY_VERIFY(row(card, QStringLiteral("taskRow_lowStock")));
        // A QPointer turns null when its object is deleted. A plain pointer could still match by
        // chance if a new row were allocated at the same address.
        const QPointer<QAbstractButton> stock = row(card, QStringLiteral("taskRow_lowStock"));
        const QPointer<QLabel> stockTitle = stock->findChild<QLabel *>(QStringLiteral("taskRowTitle"));

        // A burst of changes, each of which the card is told of.
        addLowStock(salonId);
        // Together with the item added before the card was built this makes three, the number
        // expected in the title.
        addLowStock(salonId);
        const QString conversation = QStringLiteral("conversations/client1_") + salonId;
        m_fixture->backend().put(conversation,
                                 {{QStringLiteral("ownerId"), salonId},
                                  {QStringLiteral("clientName"), QStringLiteral("Houda")},
                                  {QStringLiteral("lastMessageAt"), cloud::Timestamp::now()},
                                  {QStringLiteral("unreadByOwner"), qint64(2)}});
        QTRY_COMPARE(rowsOf(card, QStringLiteral("taskRow_")), (QStringList{"messages", "lowStock"}));
        // Polled separately, because the messages row and the new stock count come from different
        // documents and need not arrive together.
        QTRY_COMPARE(labelText(stock, QStringLiteral("taskRowTitle")), QStringLiteral("3 produit(s) en stock faible"));
        // Same widget as before the burst: the text changed, the row was not rebuilt. The next
        // check says the same of its label.
        QCOMPARE(row(card, QStringLiteral("taskRow_lowStock")), stock.data());
        QCOMPARE(stock->findChild<QLabel *>(QStringLiteral("taskRowTitle")), stockTitle.data());
        QCOMPARE(labelText(card, QStringLiteral("ownerTasksBadge")), QStringLiteral("2"));

        // The row built later comes first on the card, and first under the tab key.
        auto *messages = row(card, QStringLiteral("taskRow_messages"));
        // Keyboard focus needs an active window, and without one focusWidget() could not be relied
        // on below.
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        messages->setFocus();
        // Qt's default tab order follows creation, which would put the later messages row after
        // stock. The card has to rearrange the chain to match the layout.
        QTest::keyClick(messages, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stock.data());

        // A row that leaves goes for good; the others stay as they are.
        m_fixture->backend().put(conversation,
                                 {{QStringLiteral("ownerId"), salonId},
                                  {QStringLiteral("clientName"), QStringLiteral("Houda")},
                                  {QStringLiteral("lastMessageAt"), cloud::Timestamp::now()},
                                  {QStringLiteral("unreadByOwner"), qint64(0)}});
        QTRY_COMPARE(rowsOf(card, QStringLiteral("taskRow_")), QStringList{"lowStock"});
        QCOMPARE(row(card, QStringLiteral("taskRow_lowStock")), stock.data());
        // Unlike rowsOf(), this counts hidden rows as well, so it passes only when the removed row
        // has really been deleted. Deletion may come a little later, hence the polling.
        QTRY_COMPARE(card->findChildren<QAbstractButton *>(QRegularExpression(QStringLiteral("^taskRow_"))).size(), 1);
        QCOMPARE(labelText(card, QStringLiteral("ownerTasksBadge")), QStringLiteral("1"));
    }

    void collapsedCardBuildsItsRowsWhenOpened()
    {
        m_preferences->setBoolean(OwnerSetupCard::kCollapsedPreference, true);
        m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        QTRY_COMPARE(labelText(card, QStringLiteral("ownerSetupBadge")), QStringLiteral("8"));
        // Gives rows that might be built late a chance to appear, so that the emptiness below is
        // not just a matter of timing.
        settle();
        const QRegularExpression setupRows(QStringLiteral("^setupRow_"));
        QVERIFY(card->findChildren<QAbstractButton *>(setupRows).isEmpty());

        auto *header = card->findChild<QAbstractButton *>(QStringLiteral("ownerSetupHeader"));
        QTest::mouseClick(header, Qt::LeftButton);
        const QStringList expected{"googleReview", "firstPromo", "firstProduct", "firstPack",
                                   "salonImages",  "team",       "loyalty",      "smartPromotions"};
        // Compared without polling: the click itself must build the rows, in checklist order.
        QCOMPARE(rowsOf(card, QStringLiteral("setupRow_")), expected);
        auto *rows = card->findChild<QWidget *>(QStringLiteral("ownerSetupRows"));
        // Eight rows and the seven lines between them.
        QCOMPARE(rows->layout()->count(), 15);
        auto *images = row(card, QStringLiteral("setupRow_salonImages"));
        QVERIFY(images->isVisibleTo(m_host.get()));
        QCOMPARE(labelText(images, QStringLiteral("setupRowTitle")),
                 QStringLiteral("Ajouter des photos de votre salon"));
        QCOMPARE(labelText(images, QStringLiteral("setupRowSubtitle")),
                 QStringLiteral("Au moins 3 photos recommandées"));
        QCOMPARE(images->accessibleName(), QStringLiteral("Ajouter des photos de votre salon"));
        // Positions are set when the layout is carried out, which may be after the click returns.
        // Waiting for them also gives the row its final height before the click below uses it.
        QTRY_VERIFY(images->y() > row(card, QStringLiteral("setupRow_firstPack"))->y());
        QTest::mouseClick(images, Qt::LeftButton, {}, QPoint(30, images->height() / 2));
        QCOMPARE(m_container->read(desktopNavProvider), std::optional<int>(3));

        // Folded and opened again, the card shows the same rows.
        QTest::mouseClick(header, Qt::LeftButton);
        QTest::mouseClick(header, Qt::LeftButton);
        // The pointer check shows that the row was kept, and the count of eight, hidden rows
        // included, that no second set was built.
        QCOMPARE(row(card, QStringLiteral("setupRow_salonImages")), images);
        QCOMPARE(card->findChildren<QAbstractButton *>(setupRows).size(), 8);
    }

    void keptRowsFollowTheLanguage()
    {
        m_fixture->signInOwner(bareSalon());
        OwnerSetupCard *card = setupCard();
        QTRY_VERIFY(row(card, QStringLiteral("setupRow_salonImages")));
        auto *images = row(card, QStringLiteral("setupRow_salonImages"));
        DashboardFixture::useLanguage(QStringLiteral("ar"));
        // The language change must reach existing rows at once: same widget, new title, new
        // tooltip, with no polling in between.
        QCOMPARE(row(card, QStringLiteral("setupRow_salonImages")), images);
        QCOMPARE(labelText(images, QStringLiteral("setupRowTitle")), QStringLiteral("أضف صورًا لصالونك"));
        QCOMPARE(row(card, QStringLiteral("setupDismiss_salonImages"))->toolTip(), QStringLiteral("إخفاء"));
        const QPixmap chevron = images->findChild<QLabel *>(QStringLiteral("setupRowChevron"))->pixmap();
        // Two pixmaps have equal cache keys when they share the same image data, so this relies on
        // MaterialIcon::pixmap handing out one shared image for the same name, colour and size.
        // The chevron points left because Arabic runs right to left.
        QCOMPARE(chevron.cacheKey(),
                 MaterialIcon::pixmap(QStringLiteral("chevron_left"), QColor::fromRgba(0xFF94A3B8), 20).cacheKey());
        DashboardFixture::useLanguage(QStringLiteral("fr"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

private:
    // Adds one more low item, 0 of at least 2, at each call. The unique document name is what
    // makes repeated calls add up instead of overwriting.
    void addLowStock(const QString &salonId)
    {
        m_fixture->backend().put(QStringLiteral("inventory/") + uniqueName(QStringLiteral("item")),
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("name"), QStringLiteral("Gel")},
                                  {QStringLiteral("quantity"), qint64(0)},
                                  {QStringLiteral("minQuantity"), qint64(2)}});
    }

    // Call it after signing in and after storing any preference the card should start with. The
    // card is owned by the host, so the returned pointer is valid until cleanup().
    OwnerSetupCard *setupCard()
    {
        auto *card = new OwnerSetupCard(*m_container, m_preferences, m_host.get());
        m_host->layout()->addWidget(card);
        m_host->show();
        return card;
    }

    // Uses the same container, preferences and host as setupCard(), so a test may show both cards
    // together.
    OwnerTasksCard *tasksCard()
    {
        auto *card = new OwnerTasksCard(*m_container, m_preferences, m_host.get());
        m_host->layout()->addWidget(card);
        m_host->show();
        return card;
    }

    // Members are destroyed in reverse order of declaration, so the host with its cards goes
    // before the container, the preferences and the fixture, as in cleanup().
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::shared_ptr<settings::Preferences> m_preferences;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QWidget> m_host;
};

// The test class is declared in a .cpp file, so its generated moc code has to be included below
// for Q_OBJECT to link.
QTEST_MAIN(OwnerCardsTest)
#include "owner_cards_test.moc"
