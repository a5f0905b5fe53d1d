/*
 * Tests the owner's task list and the salon's setup checklist on two levels. The table-driven
 * tests build models from short texts and call the counting and checklist functions directly. The
 * live tests sign in an owner with a salon of his own, listen to a provider in a state container,
 * write documents through the fixture and wait until the provider's value follows. One fixture
 * serves the whole run; unique names keep the salons apart, and cleanup signs out between tests.
 */
#include "providers/provider_fixture.h"

#include "models/record_error.h"
#include "providers/owner_providers.h"
#include "providers/owner_task_counts.h"
#include "providers/owner_tasks_provider.h"
#include "providers/setup_checklist.h"
#include "providers/setup_tasks_provider.h"
#include "support/await_task.h"

#include <QTest>

namespace {

// "pending/card/paid/delivery": status, payment method, payment status ("-" for none),
// delivery method.
OrderModel order(const QString &line)
{
    // value() gives an empty string for a part that is left out, so a short line does not fail
    // here but yields an order with empty fields.
    const QStringList parts = line.split(QLatin1Char('/'));
    OrderModel result;
    result.status = parts.value(0);
    result.paymentMethod = parts.value(1);
    // For "-" the model keeps its default payment status, which is how a row expresses an order
    // without one.
    if (parts.value(2) != QLatin1String("-"))
        result.paymentStatus = parts.value(2);
    result.deliveryMethod = parts.value(3);
    return result;
}

// Turns each task into a text such as "OwnerTaskType.messages 3" in list order, so one comparison
// covers type, count and order, and a failure prints readably.
QStringList describe(const QList<OwnerTask> &tasks)
{
    QStringList result;
    for (const OwnerTask &task : tasks)
        result.append(QStringLiteral("%1 %2").arg(textForm(task.type)).arg(task.count));
    return result;
}

// Keeps the order of the list, so comparing the result also checks the order of the tasks.
QStringList keysOf(const QList<SetupTask> &tasks)
{
    QStringList result;
    for (const SetupTask &task : tasks)
        result.append(valueName(task.key));
    return result;
}

// "Ana:Coupe,Brushing" for an active member, "!Ana:Coupe" for an inactive one.
QList<TeamMemberModel> team(const QStringList &lines)
{
    QList<TeamMemberModel> members;
    // Taken by value because the leading "!" is cut off before the name is read.
    for (QString line : lines) {
        TeamMemberModel member;
        member.isActive = !line.startsWith(QLatin1Char('!'));
        if (!member.isActive)
            line.remove(0, 1);
        member.name = line.section(QLatin1Char(':'), 0, 0);
        // Skipping empty parts matters for "Ana:", which must give a member with no services and
        // not one service with an empty name.
        member.assignedServiceNames = line.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        members.append(member);
    }
    return members;
}

// "name=Coupe", "title=Coupe", "name=Coupe;priority=m1" (a memberPriority list).
QList<cloud::ValueMap> services(const QStringList &lines)
{
    QList<cloud::ValueMap> entries;
    for (const QString &line : lines) {
        cloud::ValueMap entry;
        // Each part is split at its first "=". "name=Coupe;priority=m1" becomes an entry with the
        // name Coupe and a memberPriority list holding m1; other keys are stored as plain text
        // under their own name, which lets a row use title instead of name.
        for (const QString &part : line.split(QLatin1Char(';'))) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            const QString value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("priority"))
                entry.insert(QStringLiteral("memberPriority"), cloud::ValueList{value});
            else
                entry.insert(key, value);
        }
        entries.append(entry);
    }
    return entries;
}

// A salon with everything set up, so that each row opens only what it changes.
SalonModel setUpSalon()
{
    // Three images are just enough to close the photo task. Promotions, products and team members
    // are not part of this model: they reach setupChecklist as separate lists, so a row has to
    // supply them itself.
    SalonModel salon;
    salon.id = QStringLiteral("s1");
    salon.googleReviewReward.insert(QStringLiteral("enabled"), true);
    salon.servicePacks = {cloud::ValueMap{{QStringLiteral("name"), QStringLiteral("Mariée")}}};
    salon.images = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    salon.rewardPointsEnabled = true;
    salon.aiPromosEnabled = true;
    return salon;
}

// One active member closes the team task and cannot share a service with anybody, so
// classifyEmployees stays closed as well.
const QStringList kOneMember{QStringLiteral("Ana:Coupe")};

} // namespace

class TasksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this after each test function and after each row of a table.
    void cleanup();
    void orderCounts_data();
    void orderCounts();
    void lowStockAtTheMinimum();
    void taskList_data();
    void taskList();
    void checklist_data();
    void checklist();
    void wronglyTypedServiceFailsTheChecklist_data();
    void wronglyTypedServiceFailsTheChecklist();
    void checklistFollowsTheLiveLists();
    void dismissalIsStoredOnce();
    void tasksOfTheSalon();

private:
    QString signInOwner(const cloud::ValueMap &salonFields);

    // Created in initTestCase and shared by the tests that follow, so documents written by one
    // test are still stored when the next one runs.
    std::unique_ptr<ProviderFixture> m_fixture;
};

void TasksTest::initTestCase()
{
    m_fixture = std::make_unique<ProviderFixture>();
}

void TasksTest::cleanup()
{
    // The table-driven tests never sign in, so there may be no user to sign out.
    if (m_fixture->auth().currentUser())
        m_fixture->signOut();
    // By now the test's container is gone; this lets the pending drops of its cells run before the
    // next test begins.
    settle();
}

// The account comes first because the salon needs its uid as ownerId. The salon is stored before
// the sign-in, so whatever reacts to the new user finds it already there. Returns the salon's id;
// cleanup ends the session.
QString TasksTest::signInOwner(const cloud::ValueMap &salonFields)
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    const QString salonId = m_fixture->seedSalon(uid, salonFields);
    m_fixture->signIn(email);
    return salonId;
}

// The two counts are independent, and one order may be in both. A pending card order does not
// count until it is paid, while a pending cash order counts at once. A confirmed order with
// delivery is one to deliver; a pending one becomes so when its card payment is in. Pickup orders
// are not delivered in either state.
void TasksTest::orderCounts_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<qint64>("pending");
    QTest::addColumn<qint64>("toDeliver");
    QTest::newRow("pending cash pickup") << "pending/cod/-/pickup" << qint64(1) << qint64(0);
    QTest::newRow("pending card awaiting payment") << "pending/card/-/delivery" << qint64(0) << qint64(0);
    QTest::newRow("pending card paid for delivery counts twice")
        << "pending/card/paid/delivery" << qint64(1) << qint64(1);
    QTest::newRow("pending cash delivery not paid") << "pending/cod/-/delivery" << qint64(1) << qint64(0);
    QTest::newRow("confirmed delivery") << "confirmed/cod/-/delivery" << qint64(0) << qint64(1);
    QTest::newRow("confirmed pickup") << "confirmed/card/paid/pickup" << qint64(0) << qint64(0);
    QTest::newRow("delivered") << "delivered/cod/paid/delivery" << qint64(0) << qint64(0);
}

void TasksTest::orderCounts()
{
    QFETCH(QString, order);
    QFETCH(qint64, pending);
    QFETCH(qint64, toDeliver);
    // The :: is needed because the fetched variable order hides the helper function of the same
    // name.
    const QList<OrderModel> orders{::order(order)};
    QCOMPARE(OwnerTaskCounts::pendingOrders(orders), pending);
    QCOMPARE(OwnerTaskCounts::ordersToDeliver(orders), toDeliver);
}

// The minimum itself is already low: 2 of 2 counts, 3 of 2 does not, so the result is 1.
void TasksTest::lowStockAtTheMinimum()
{
    InventoryModel atMinimum;
    atMinimum.quantity = 2;
    atMinimum.minQuantity = 2;
    InventoryModel above;
    above.quantity = 3;
    above.minQuantity = 2;
    QCOMPARE(OwnerTaskCounts::lowStock({atMinimum, above}), qint64(1));
}

// Zero counts leave no entry, and the order is fixed by the kind of task, not by its size: in the
// full row lowStock with 7 still comes after messages with 2.
void TasksTest::taskList_data()
{
    QTest::addColumn<QList<qint64>>("counts"); // unread, pending, to deliver, rewards, low stock
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("nothing waiting") << QList<qint64>{0, 0, 0, 0, 0} << QStringList();
    QTest::newRow("only messages") << QList<qint64>{3, 0, 0, 0, 0} << QStringList{"OwnerTaskType.messages 3"};
    QTest::newRow("both order tasks, pending first")
        << QList<qint64>{0, 1, 1, 0, 0}
        << QStringList{"OwnerTaskType.pendingOrders 1", "OwnerTaskType.ordersToDeliver 1"};
    QTest::newRow("everything, by priority")
        << QList<qint64>{2, 4, 1, 5, 7}
        << QStringList{"OwnerTaskType.messages 2", "OwnerTaskType.pendingOrders 4", "OwnerTaskType.ordersToDeliver 1",
                       "OwnerTaskType.pendingRewards 5", "OwnerTaskType.lowStock 7"};
    QTest::newRow("rewards and stock") << QList<qint64>{0, 0, 0, 1, 2}
                                       << QStringList{"OwnerTaskType.pendingRewards 1", "OwnerTaskType.lowStock 2"};
}

void TasksTest::taskList()
{
    QFETCH(QList<qint64>, counts);
    QFETCH(QStringList, expected);
    // The counts are passed by position, so a row must hold five numbers in the order given at the
    // column.
    const QList<OwnerTask> tasks = OwnerTaskCounts::tasks({counts[0], counts[1], counts[2], counts[3], counts[4]});
    QCOMPARE(describe(tasks), expected);
    for (const OwnerTask &task : tasks)
        QVERIFY(task.count > 0);
}

// Each row starts from the salon of setUpSalon and lists what it changes, the number of promotions
// and products, the team and the services. Expected are the keys of the open tasks in order.
// classifyEmployees needs a service shared by active members, which is why a new salon, without
// team or services, does not show it.
void TasksTest::checklist_data()
{
    QTest::addColumn<QStringList>("changes"); // of the set-up salon
    QTest::addColumn<int>("promotions");
    QTest::addColumn<int>("products");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("serviceEntries");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("everything set up") << QStringList() << 1 << 1 << kOneMember << QStringList() << QStringList();
    QTest::newRow("new salon") << QStringList{"reviewOff", "noPacks", "images=0", "loyaltyOff", "smartOff"} << 0 << 0
                               << QStringList() << QStringList()
                               << QStringList{"googleReview", "firstPromo", "firstProduct", "firstPack",
                                              "salonImages",  "team",       "loyalty",      "smartPromotions"};
    QTest::newRow("two photos") << QStringList{"images=2"} << 1 << 1 << kOneMember << QStringList()
                                << QStringList{"salonImages"};
    QTest::newRow("three photos") << QStringList{"images=3"} << 1 << 1 << kOneMember << QStringList() << QStringList();
    // Ana and Lina are both active and both do Coupe, and no service has a memberPriority yet, so
    // the owner is asked to rank them.
    QTest::newRow("service shared by two active members")
        << QStringList() << 1 << 1 << QStringList{"Ana:Coupe", "Lina:Coupe,Brushing"} << QStringList{"name=Coupe"}
        << QStringList{"classifyEmployees"};
    QTest::newRow("classifying comes before loyalty")
        << QStringList{"loyaltyOff"} << 1 << 1 << QStringList{"Ana:Coupe", "Lina:Coupe"} << QStringList{"name=Coupe"}
        << QStringList{"classifyEmployees", "loyalty"};
    // An inactive member does not count, which leaves Ana alone on Coupe and nothing to rank.
    QTest::newRow("one of the two inactive") << QStringList() << 1 << 1 << QStringList{"Ana:Coupe", "!Lina:Coupe"}
                                             << QStringList{"name=Coupe"} << QStringList();
    // A single priority closes the task for the whole salon, even though it belongs to Brushing
    // and Coupe is the shared service.
    QTest::newRow("another service already has a priority")
        << QStringList() << 1 << 1 << QStringList{"Ana:Coupe", "Lina:Coupe"}
        << QStringList{"name=Coupe", "name=Brushing;priority=m1"} << QStringList();
    QTest::newRow("title stands for a missing name")
        << QStringList() << 1 << 1 << QStringList{"Ana:Coupe", "Lina:Coupe"} << QStringList{"title=Coupe"}
        << QStringList{"classifyEmployees"};
    QTest::newRow("an empty name is never shared")
        << QStringList() << 1 << 1 << QStringList{"Ana:", "Lina:"} << QStringList{"name="} << QStringList();
    // Loyalty points are off, so the task would be open; the dismissal alone keeps it out.
    QTest::newRow("dismissed loyalty stays away")
        << QStringList{"loyaltyOff", "dismiss=loyalty"} << 1 << 1 << kOneMember << QStringList() << QStringList();
    QTest::newRow("everything open and dismissed") << QStringList{"reviewOff",
                                                                  "noPacks",
                                                                  "images=0",
                                                                  "loyaltyOff",
                                                                  "smartOff",
                                                                  "dismiss=googleReview,firstPromo,firstProduct,"
                                                                  "firstPack,salonImages,team,loyalty,smartPromotions"}
                                                   << 0 << 0 << QStringList() << QStringList() << QStringList();
}

void TasksTest::checklist()
{
    QFETCH(QStringList, changes);
    QFETCH(int, promotions);
    QFETCH(int, products);
    QFETCH(QStringList, members);
    QFETCH(QStringList, serviceEntries);
    QFETCH(QStringList, expected);

    SalonModel salon = setUpSalon();
    salon.services = services(serviceEntries);
    // The changes are applied in the order of the row. as_const keeps the loop from detaching the
    // Qt list.
    for (const QString &change : std::as_const(changes)) {
        // Empty for switches without "=", such as reviewOff; those branches do not use it.
        const QString value = change.section(QLatin1Char('='), 1);
        if (change == QLatin1String("reviewOff"))
            salon.googleReviewReward.insert(QStringLiteral("enabled"), false);
        else if (change == QLatin1String("noPacks"))
            salon.servicePacks.clear();
        else if (change.startsWith(QLatin1String("images=")))
            salon.images = salon.images.mid(0, value.toInt());
        else if (change == QLatin1String("loyaltyOff"))
            salon.rewardPointsEnabled = false;
        else if (change == QLatin1String("smartOff"))
            salon.aiPromosEnabled = false;
        else if (change.startsWith(QLatin1String("dismiss=")))
            salon.dismissedSetupTasks = value.split(QLatin1Char(','));
    }
    // The parentheses make lists of that many default-constructed models, so 0 gives an empty list
    // and 1 a list with one blank entry. The rows therefore test how many promotions and products
    // there are, not what is in them.
    const QList<SetupTask> tasks =
        setupChecklist(salon, QList<PromotionModel>(promotions), QList<ProductModel>(products), team(members));
    QCOMPARE(keysOf(tasks), expected);
    // The checklist's priorities; there is no 8.
    static const QHash<QString, int> kPriorities{{"googleReview", 1},      {"firstPromo", 2},  {"firstProduct", 3},
                                                 {"firstPack", 4},         {"salonImages", 5}, {"team", 6},
                                                 {"classifyEmployees", 7}, {"loyalty", 9},     {"smartPromotions", 10}};
    // The list order is checked above; this also fixes the number on each task. A key missing from
    // the table would look up 0 and fail the comparison.
    for (const SetupTask &task : tasks)
        QCOMPARE(task.priority, kPriorities.value(valueName(task.key)));
}

// Each row puts one key of the wrong type into a service: a number as name, a boolean as title, a
// text where memberPriority should be a list.
void TasksTest::wronglyTypedServiceFailsTheChecklist_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<cloud::Value>("value");
    QTest::newRow("name not a text") << "name" << cloud::Value(qint64(12));
    QTest::newRow("title not a text") << "title" << cloud::Value(true);
    QTest::newRow("memberPriority not a list") << "memberPriority" << cloud::Value(QStringLiteral("m1"));
}

void TasksTest::wronglyTypedServiceFailsTheChecklist()
{
    QFETCH(QString, key);
    QFETCH(cloud::Value, value);
    SalonModel salon = setUpSalon();
    // The entry holds nothing but the bad key, so in the title row there is no name that could be
    // used instead.
    salon.services = {cloud::ValueMap{{key, value}}};
    // The error must come even with an empty team, where no service could be shared: a badly typed
    // record fails the whole checklist and is not skipped.
    QVERIFY_THROWS_EXCEPTION(RecordError, setupChecklist(salon, {}, {}, {}));
}

void TasksTest::checklistFollowsTheLiveLists()
{
    const QString salonId = signInOwner({});
    state::Container container;
    // The listener does nothing, but as long as it is held the provider counts as watched and
    // keeps following the database. It is declared after the container and so released before it.
    auto watching = container.listen(setupTasksProvider, [](const auto &) {});
    // The lists arrive asynchronously, so the check is repeated while events are processed. A new
    // salon has no promotion, hence the open task.
    QTRY_VERIFY(keysOf(container.read(setupTasksProvider)).contains(QStringLiteral("firstPromo")));

    // The salon id in the document id keeps it unique across tests; the salonId field ties the
    // promotion to the salon.
    m_fixture->put(QStringLiteral("promotions/%1-p1").arg(salonId),
                   {{QStringLiteral("salonId"), salonId},
                    {QStringLiteral("title"), QStringLiteral("-20 %")},
                    {QStringLiteral("createdAt"), cloud::Timestamp::now()}});
    QTRY_VERIFY(!keysOf(container.read(setupTasksProvider)).contains(QStringLiteral("firstPromo")));
    // Guards against a false pass above: a checklist that had become empty would also lack
    // firstPromo, but the salon still has no product, so this task must remain.
    QVERIFY(keysOf(container.read(setupTasksProvider)).contains(QStringLiteral("firstProduct")));
}

// Starts with loyalty open and team already dismissed, then dismisses loyalty twice. The second
// call must leave the stored list as it is, and the earlier entry must survive.
void TasksTest::dismissalIsStoredOnce()
{
    const QString salonId = signInOwner({{QStringLiteral("rewardPointsEnabled"), false},
                                         {QStringLiteral("dismissedSetupTasks"), cloud::ValueList{"team"}}});
    state::Container container;
    auto watching = container.listen(setupTasksProvider, [](const auto &) {});
    QTRY_VERIFY(keysOf(container.read(setupTasksProvider)).contains(QStringLiteral("loyalty")));

    test::await(dismissSetupTask(salonId, SetupTaskKey::loyalty));
    test::await(dismissSetupTask(salonId, SetupTaskKey::loyalty));
    // Waits for the change to come back through the live salon, which shows that the provider
    // follows dismissals too.
    QTRY_VERIFY(!keysOf(container.read(setupTasksProvider)).contains(QStringLiteral("loyalty")));
    const cloud::DocumentSnapshot stored =
        test::await(m_fixture->database().doc(QStringLiteral("salons/") + salonId).get());
    // Compares the whole list, so a second "loyalty", a lost "team" or a changed order would fail.
    QCOMPARE(stored.data().value(QStringLiteral("dismissedSetupTasks")),
             cloud::Value(cloud::ValueList{"team", "loyalty"}));
}

void TasksTest::tasksOfTheSalon()
{
    // Four documents follow, of which only the conversations should give a task at first. Their
    // ownerId holds the salon's id, not the uid of the account.
    const QString salonId = signInOwner({});
    m_fixture->put(QStringLiteral("conversations/c1_%1").arg(salonId),
                   {{QStringLiteral("ownerId"), salonId},
                    {QStringLiteral("unreadByOwner"), 2},
                    {QStringLiteral("lastMessageAt"), cloud::Timestamp::now()}});
    m_fixture->put(QStringLiteral("conversations/c2_%1").arg(salonId),
                   {{QStringLiteral("ownerId"), salonId},
                    {QStringLiteral("unreadByOwner"), 1},
                    {QStringLiteral("lastMessageAt"), cloud::Timestamp::now()}});
    // A card order without a payment status: it is waiting for payment, so it must not appear
    // among the pending orders.
    m_fixture->put(QStringLiteral("orders/%1-o1").arg(salonId),
                   {{QStringLiteral("salonId"), salonId},
                    {QStringLiteral("paymentMethod"), QStringLiteral("card")},
                    {QStringLiteral("createdAt"), cloud::Timestamp::now()}});
    // Starts well above its minimum, 5 against 2, so that the stock task can appear later through
    // a change.
    m_fixture->put(
        QStringLiteral("inventory/%1-i1").arg(salonId),
        {{QStringLiteral("salonId"), salonId}, {QStringLiteral("quantity"), 5}, {QStringLiteral("minQuantity"), 2}});

    state::Container container;
    auto watching = container.listen(ownerTasksProvider, [](const auto &) {});
    // Unread messages are added up over the conversations: 2 and 1 give 3, not the number of
    // conversations.
    QTRY_COMPARE(describe(container.read(ownerTasksProvider)), QStringList{"OwnerTaskType.messages 3"});

    // Lowers the quantity to exactly the minimum, the edge that lowStockAtTheMinimum checks on
    // plain models.
    m_fixture->patch(QStringLiteral("inventory/%1-i1").arg(salonId), {{QStringLiteral("quantity"), 2}});
    // One article is low, so the count is 1 and not its quantity; the messages stay in front. The
    // outer parentheses protect the comma in the list from the macro.
    QTRY_COMPARE(describe(container.read(ownerTasksProvider)),
                 (QStringList{"OwnerTaskType.messages 3", "OwnerTaskType.lowStock 1"}));
}

// Runs without a GUI but with a QCoreApplication, whose event processing settle and the QTRY
// checks depend on.
QTEST_GUILESS_MAIN(TasksTest)
#include "tasks_test.moc"
