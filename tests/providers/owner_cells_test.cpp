/*
 * Checks how the owner's lists and figures follow from the signed-in account, its salon and the
 * chosen periods. The clock is set to one instant before each test, records are seeded, the owner
 * signs in, and a container is polled until the expected ids appear. The instant falls on
 * different dates for the computer and for a salon far ahead of it, which shows whose date bounds
 * each cell. Record ids mostly carry the salon's id, so tests that share the fixture stay apart.
 * Cleanup signs out and gives the real clock back.
 */
#include "providers/provider_fixture.h"

#include "platform/state/error_text.h"
#include "providers/auth_providers.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "support/await_task.h"

#include <QTest>
#include <algorithm>

namespace {

// The parsed time is taken without a check, so the text must be a valid RFC 3339 time.
cloud::Timestamp at(const char *rfc3339)
{
    return *cloud::Timestamp::fromRfc3339(QString::fromLatin1(rfc3339));
}

// Reduces a list cell to its ids. They are sorted, so the tests say nothing about the order a
// query returns, and expected lists have to be written in sorted order.
template<typename Record>
QStringList idsOf(const state::AsyncValue<QList<Record>> &value)
{
    // A cell that is loading or has failed gives this marker, so it cannot pass for an empty list.
    if (!value.hasValue())
        return {QStringLiteral("<no value>")};
    QStringList ids;
    for (const Record &record : *value.value())
        ids.append(record.id);
    ids.sort();
    return ids;
}

// 17:00 UTC on Friday 28 February 2025: noon in New York, already Saturday 1 March on Kiritimati.
const QDateTime ComputerNow(QDate(2025, 2, 28), QTime(17, 0), Qt::UTC);

// Names the cell that a data row is about. The two statistics entries read the same cell and
// differ only in the period set beforehand.
enum class AppointmentCell { home, agendaDay, appointmentsLastWeek, statisticsCurrentMonth, statisticsCurrentWeek };

} // namespace

// Runs under America/New_York.
class OwnerCellsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void salonAheadOfTheComputer_data();
    void salonAheadOfTheComputer();
    void monthFiguresTakeTheSalonsMonth();
    void listsAreEmptyWithoutSalon();
    void settableCellsKeepTheirValuesAcrossSignOut();
    void agendaDayStartsAgainAfterBeingDropped();
    void ordersCutoff();
    void clientsPeriodBoundsTheSummaries();
    void conversationsOfTheSalonDocument();
    void messageCellsCloseAtSignOut();
    void salonFailureReachesDerivedCells();

private:
    // An owner signed in with a salon on Kiritimati and four appointments around the turn of
    // the month; returns the salon's id.
    QString signInWithAheadSalon();
    // With withSalon false the fields are ignored and the returned id is empty.
    QString signInOwner(const cloud::ValueMap &salonFields, bool withSalon = true);

    std::unique_ptr<ProviderFixture> m_fixture;
};

void OwnerCellsTest::initTestCase()
{
    m_fixture = std::make_unique<ProviderFixture>();
}

// Set before a container exists, so that the starting values of the cells are worked out from this
// instant.
void OwnerCellsTest::init()
{
    ProviderFixture::setNow(ComputerNow);
}

void OwnerCellsTest::cleanup()
{
    if (m_fixture->auth().currentUser())
        m_fixture->signOut();
    ProviderFixture::restoreClock();
    settle();
}

// The sign-in comes last, so that the profile and the salon are already there when the cells look
// for them.
QString OwnerCellsTest::signInOwner(const cloud::ValueMap &salonFields, bool withSalon)
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    m_fixture->seedProfile(uid, QStringLiteral("owner"));
    const QString salonId = withSalon ? m_fixture->seedSalon(uid, salonFields) : QString();
    m_fixture->signIn(email);
    return salonId;
}

// The times sit around the turn of the month, and each completed appointment has a price of its
// own, so a sum tells which ones were counted. Kiritimati is 14 hours ahead of UTC: the second
// appointment, at noon UTC on 28 February, takes place at 02:00 on 1 March there and at 07:00 on
// 28 February in New York.
QString OwnerCellsTest::signInWithAheadSalon()
{
    const QString salonId = signInOwner({{QStringLiteral("timezone"), QStringLiteral("Pacific/Kiritimati")}});
    const std::pair<const char *, std::pair<const char *, double>> appointments[] = {
        {"2025-02-21T12:00:00Z", {"upcoming", 40}},
        {"2025-02-28T12:00:00Z", {"completed", 10}},
        {"2025-03-01T12:00:00Z", {"completed", 25}},
        {"2025-03-08T12:00:00Z", {"upcoming", 60}},
    };
    // Raised before use, so the ids end in a1 to a4 in the order of the table.
    int index = 0;
    for (const auto &[time, statusAndPrice] : appointments) {
        m_fixture->put(QStringLiteral("appointments/%1-a%2").arg(salonId).arg(++index),
                       {{QStringLiteral("salonId"), salonId},
                        {QStringLiteral("clientId"), QStringLiteral("walk-in")},
                        {QStringLiteral("clientName"), QStringLiteral("Nadia")},
                        {QStringLiteral("clientPhone"), QStringLiteral("+212600000002")},
                        {QStringLiteral("serviceName"), QStringLiteral("Brushing")},
                        {QStringLiteral("price"), statusAndPrice.second},
                        {QStringLiteral("status"), QString::fromLatin1(statusAndPrice.first)},
                        {QStringLiteral("dateTime"), at(time)},
                        {QStringLiteral("createdAt"), at("2025-02-01T09:00:00Z")}});
    }
    return salonId;
}

void OwnerCellsTest::salonAheadOfTheComputer_data()
{
    QTest::addColumn<AppointmentCell>("cell");
    QTest::addColumn<QStringList>("expected");
    // The salon's date (1 March) bounds the home window, the list and the statistics; the
    // computer's (28 February) bounds the agenda.
    QTest::newRow("home window") << AppointmentCell::home << QStringList{"a2", "a3", "a4"};
    // The fourth appointment is a week ahead and the third a day ahead. Had the agenda followed
    // the salon's date, it would show a3 instead.
    QTest::newRow("agenda day") << AppointmentCell::agendaDay << QStringList{"a2"};
    // Seven days back from 1 March is 22 February, which leaves out a1 of 21 February; counted
    // from the computer's date, a1 would come in. The list also reaches past the present, since a4
    // is a week ahead.
    QTest::newRow("appointments of the last week")
        << AppointmentCell::appointmentsLastWeek << QStringList{"a2", "a3", "a4"};
    // The month is the salon's, but it does not begin at the salon's own midnight. That would be
    // 10:00 UTC on 28 February and would let in a2, which is at 12:00.
    QTest::newRow("statistics of the month") << AppointmentCell::statisticsCurrentMonth << QStringList{"a3"};
    // 28 February and 1 March are the Friday and Saturday of one week, so this row comes out the
    // same for either date.
    QTest::newRow("statistics of the week") << AppointmentCell::statisticsCurrentWeek << QStringList{"a2", "a3"};
}

void OwnerCellsTest::salonAheadOfTheComputer()
{
    QFETCH(AppointmentCell, cell);
    QFETCH(QStringList, expected);
    const QString salonId = signInWithAheadSalon();
    // The salon's id is known only at run time, so the rows hold short endings. A common prefix
    // leaves their sorted order as it was.
    for (QString &id : expected)
        id = salonId + QLatin1Char('-') + id;

    state::Container container;
    // Called again at each poll, so every comparison reads the current state of the chosen cell.
    auto ids = [&] {
        switch (cell) {
        case AppointmentCell::home: return idsOf(container.read(ownerHomeAppointmentsProvider));
        case AppointmentCell::agendaDay: return idsOf(container.read(agendaDayAppointmentsProvider));
        case AppointmentCell::appointmentsLastWeek: return idsOf(container.read(ownerAppointmentsRangeProvider));
        case AppointmentCell::statisticsCurrentMonth:
        case AppointmentCell::statisticsCurrentWeek: return idsOf(container.read(ownerStatisticsAppointmentsProvider));
        }
        return QStringList();
    };
    // The month needs no such step because the period cell starts with it.
    if (cell == AppointmentCell::statisticsCurrentWeek)
        container.set(statisticsPeriodProvider, StatisticsPeriod::currentWeek);
    // Declared outside the condition so that the subscription lasts through the wait below. For
    // the other cells it stays empty, and they are only read.
    Subscription watching;
    if (cell == AppointmentCell::agendaDay)
        watching = container.listen(agendaDayAppointmentsProvider, [](const auto &) {});
    QTRY_COMPARE(ids(), expected);
}

// Either month would give a count of 1, so the revenue is the telling figure: 25 belongs to the
// appointment of 1 March, while February would give 10.
void OwnerCellsTest::monthFiguresTakeTheSalonsMonth()
{
    signInWithAheadSalon();
    state::Container container;
    auto salonKnown = container.listen(ownerSalonProvider, [](const auto &) {});
    // The salon has to be loaded and present first, since its time zone decides the month.
    QTRY_VERIFY(container.read(ownerSalonProvider).hasValue()
                && container.read(ownerSalonProvider).value()->has_value());
    QTRY_COMPARE(container.read(ownerCurrentMonthCompletedCountProvider).value(), std::optional<qint64>(1));
    QTRY_COMPARE(container.read(ownerCurrentMonthRevenueProvider).value(), std::optional<double>(25.0));
}

void OwnerCellsTest::listsAreEmptyWithoutSalon()
{
    signInOwner({}, false);
    state::Container container;
    auto account = container.listen(authStateProvider, [](const auto &) {});
    // Waiting for the account first makes sure that the lists are empty for want of a salon and
    // not because nobody is signed in yet.
    QTRY_VERIFY(container.read(authStateProvider).hasValue() && container.read(authStateProvider).value()->has_value());
    QTRY_VERIFY(container.read(ownerSalonProvider).hasValue());
    QVERIFY(!container.read(ownerSalonProvider).value()->has_value());

    // The lists are waited for because a cell that is still loading gives the marker and not an
    // empty list.
    QTRY_COMPARE(idsOf(container.read(ownerTeamProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerPromotionsProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerProductsProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerInventoryProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerOrdersProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerConversationsProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerClientSummariesProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerHomeAppointmentsProvider)), QStringList());
    QTRY_COMPARE(idsOf(container.read(ownerStatisticsAppointmentsProvider)), QStringList());
    // Without a salon the figures are a real zero and not a missing value.
    QCOMPARE(container.read(ownerCurrentMonthCompletedCountProvider).value(), std::optional<qint64>(0));
    QCOMPARE(container.read(ownerCurrentMonthRevenueProvider).value(), std::optional<double>(0.0));
}

// The period cells, the orders cutoff and the navigation cell do not depend on the account, so
// working out the account anew must leave them alone.
void OwnerCellsTest::settableCellsKeepTheirValuesAcrossSignOut()
{
    signInOwner({});
    state::Container container;
    auto account = container.listen(userModelProvider, [](const auto &) {});
    QTRY_VERIFY(container.read(userModelProvider).hasValue() && container.read(userModelProvider).value()->has_value());
    container.set(appointmentsPeriodProvider, AppointmentsPeriod::lastYear);
    container.set(statisticsPeriodProvider, StatisticsPeriod::last6Months);
    container.set(clientsPeriodProvider, ClientsPeriod::all);
    // An empty cutoff is itself a choice, so it must survive just like the others and not fall
    // back to a date.
    container.set(ownerOrdersCutoffProvider, std::nullopt);
    container.set(desktopNavProvider, 12);

    m_fixture->signOut();
    container.invalidate(authStateProvider);
    container.invalidate(userModelProvider);
    QTRY_VERIFY(container.read(userModelProvider).hasValue()
                && !container.read(userModelProvider).value()->has_value());

    QCOMPARE(container.read(appointmentsPeriodProvider), AppointmentsPeriod::lastYear);
    QCOMPARE(container.read(statisticsPeriodProvider), StatisticsPeriod::last6Months);
    QCOMPARE(container.read(clientsPeriodProvider), ClientsPeriod::all);
    QCOMPARE(container.read(ownerOrdersCutoffProvider), std::optional<QDateTime>());
    QCOMPARE(container.read(desktopNavProvider), std::optional<int>(12));
}

// Unlike the cells of the test above, the selected day lasts only while something watches it.
void OwnerCellsTest::agendaDayStartsAgainAfterBeingDropped()
{
    signInOwner({});
    state::Container container;
    {
        auto day = container.listen(agendaSelectedDateProvider, [](const auto &) {});
        auto appointments = container.listen(agendaDayAppointmentsProvider, [](const auto &) {});
        // The first selected day is the current instant in the computer's own time zone.
        QCOMPARE(container.read(agendaSelectedDateProvider), ComputerNow.toLocalTime());
        container.set(agendaSelectedDateProvider, QDateTime(QDate(2025, 4, 2), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(container.read(agendaSelectedDateProvider).date(), QDate(2025, 4, 2));
    }
    // Both subscriptions ended with the block; this gives the container the chance to drop the
    // cells before the clock moves.
    settle();

    // Three days on, the new start differs both from the first one and from the picked 2 April, so
    // a leftover value would be noticed.
    const QDateTime later = ComputerNow.addDays(3);
    ProviderFixture::setNow(later);
    // Only the appointments are watched this time.
    auto appointments = container.listen(agendaDayAppointmentsProvider, [](const auto &) {});
    QCOMPARE(container.read(agendaSelectedDateProvider), later.toLocalTime());
}

// The cutoff starts 1209600 seconds, or 14 days, before the current instant: 14 February at 17:00
// UTC. The order of 20 February is shown and that of 10 February is not.
void OwnerCellsTest::ordersCutoff()
{
    const QString salonId = signInOwner({});
    m_fixture->put(QStringLiteral("orders/%1-recent").arg(salonId),
                   {{QStringLiteral("salonId"), salonId}, {QStringLiteral("createdAt"), at("2025-02-20T10:00:00Z")}});
    m_fixture->put(QStringLiteral("orders/%1-old").arg(salonId),
                   {{QStringLiteral("salonId"), salonId}, {QStringLiteral("createdAt"), at("2025-02-10T10:00:00Z")}});

    state::Container container;
    QCOMPARE(container.read(ownerOrdersCutoffProvider), std::optional<QDateTime>(ComputerNow.addSecs(-1209600)));
    auto orders = container.listen(ownerOrdersProvider, [](const auto &) {});
    QTRY_COMPARE(idsOf(container.read(ownerOrdersProvider)), QStringList{salonId + QStringLiteral("-recent")});

    // An empty cutoff removes the limit, and the older order joins without a new subscription.
    container.set(ownerOrdersCutoffProvider, std::nullopt);
    QTRY_COMPARE(idsOf(container.read(ownerOrdersProvider)),
                 (QStringList{salonId + QStringLiteral("-old"), salonId + QStringLiteral("-recent")}));
}

void OwnerCellsTest::clientsPeriodBoundsTheSummaries()
{
    const QString salonId = signInOwner({});
    // Six months before February 2025 begins at midnight of 1 August 2024 in New York.
    m_fixture->put(QStringLiteral("salons/%1/clientSummaries/before").arg(salonId),
                   {{QStringLiteral("lastVisit"), at("2024-08-01T03:59:00Z")}});
    // New York is four hours behind UTC in August, so 04:00 UTC is exactly midnight there. This
    // visit lies on the bound and counts, while the other one, a minute earlier, does not.
    m_fixture->put(QStringLiteral("salons/%1/clientSummaries/within").arg(salonId),
                   {{QStringLiteral("lastVisit"), at("2024-08-01T04:00:00Z")}});

    state::Container container;
    auto summaries = container.listen(ownerClientSummariesProvider, [](const auto &) {});
    QTRY_COMPARE(idsOf(container.read(ownerClientSummariesProvider)), QStringList{"within"});
    // The whole range has no lower bound. The ids need no salon prefix here, because the summaries
    // lie below the salon's own document.
    container.set(clientsPeriodProvider, ClientsPeriod::all);
    QTRY_COMPARE(idsOf(container.read(ownerClientSummariesProvider)), (QStringList{"before", "within"}));
}

// Despite its name, ownerId has to hold the salon's id for a conversation to be listed. The second
// conversation holds the owner's account id and stays out.
void OwnerCellsTest::conversationsOfTheSalonDocument()
{
    const QString salonId = signInOwner({});
    const QString ownerUid = m_fixture->auth().currentUser()->uid;
    m_fixture->put(
        QStringLiteral("conversations/client1_%1").arg(salonId),
        {{QStringLiteral("ownerId"), salonId}, {QStringLiteral("lastMessageAt"), at("2025-02-27T10:00:00Z")}});
    m_fixture->put(
        QStringLiteral("conversations/client2_%1").arg(salonId),
        {{QStringLiteral("ownerId"), ownerUid}, {QStringLiteral("lastMessageAt"), at("2025-02-27T11:00:00Z")}});

    state::Container container;
    auto conversations = container.listen(ownerConversationsProvider, [](const auto &) {});
    QTRY_COMPARE(idsOf(container.read(ownerConversationsProvider)), QStringList{QStringLiteral("client1_") + salonId});
}

// The message cell must let go of its query at sign-out and not merely show an empty list once.
void OwnerCellsTest::messageCellsCloseAtSignOut()
{
    const QString salonId = signInOwner({});
    const QString conversation = QStringLiteral("client1_") + salonId;
    auto addMessage = [&](const QString &id) {
        m_fixture->put(QStringLiteral("conversations/%1/messages/%2").arg(conversation, id),
                       {{QStringLiteral("senderId"), QStringLiteral("client1")},
                        {QStringLiteral("text"), QStringLiteral("Bonjour")},
                        {QStringLiteral("sentAt"), cloud::Timestamp::now()}});
    };
    // The conversation names the salon as its owner, as the list of conversations expects.
    m_fixture->put(QStringLiteral("conversations/") + conversation, {{QStringLiteral("ownerId"), salonId}});
    addMessage(QStringLiteral("m1"));

    state::Container container;
    auto messages = container.listen(conversationMessagesProvider(conversation), [](const auto &) {});
    QTRY_COMPARE(idsOf(container.read(conversationMessagesProvider(conversation))), QStringList{"m1"});

    m_fixture->signOut();
    // Both account cells are worked out anew, and the message cell has to follow them although it
    // keeps its listener.
    container.invalidate(authStateProvider);
    container.invalidate(userModelProvider);
    QTRY_COMPARE(idsOf(container.read(conversationMessagesProvider(conversation))), QStringList());

    // A query still open would bring this one.
    addMessage(QStringLiteral("m2"));
    // Gives a query that was left open time to deliver the new message before the list is checked
    // again.
    QTest::qWait(100);
    QCOMPARE(idsOf(container.read(conversationMessagesProvider(conversation))), QStringList());
}

// Only the team cell is watched, so the salon's failure has to travel through the dependency
// between the two cells.
void OwnerCellsTest::salonFailureReachesDerivedCells()
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    // Without createdAt the salon cannot be read.
    m_fixture->put(QStringLiteral("salons/") + uniqueName(QStringLiteral("broken")),
                   {{QStringLiteral("ownerId"), uid}});
    m_fixture->signIn(email);

    state::Container container;
    auto team = container.listen(ownerTeamProvider, [](const auto &) {});
    QTRY_VERIFY(container.read(ownerSalonProvider).hasError());
    // The failure must show as an error. An empty list would look like a salon without a team.
    QTRY_VERIFY(container.read(ownerTeamProvider).hasError());
    // The text names the missing field, which shows that the salon's own error was passed on and
    // not replaced by a general one.
    QVERIFY(state::errorText(container.read(ownerTeamProvider).error()).contains(QLatin1String("createdAt")));
}

QTEST_GUILESS_MAIN(OwnerCellsTest)
#include "owner_cells_test.moc"
