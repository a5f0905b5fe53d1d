/*
 * Follows the signed-in account's profile from sign-in through loading, retries and failure to
 * sign-out. A test creates an account on the shared fixture, seeds a profile where one is wanted,
 * signs in, and then watches userModelProvider in a container of its own while the event loop
 * runs. The profile is seeded before the sign-in so that the first attempt can find it. Attempts
 * are counted from the lines the auth service logs, and the delay between them is a global setting
 * that cleanup puts back.
 */
#include "providers/provider_fixture.h"

#include "providers/auth_providers.h"
#include "providers/profile_unavailable_error.h"
#include "support/await_task.h"

#include <QStringList>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Turns the states of the cell into plain text that can be compared and listed. A loaded but
// absent profile gives "nothing", which keeps it apart from "loading" and "error". The exception
// itself is dropped, so a test that cares about its type reads error() directly.
QString describe(const state::AsyncValue<std::optional<UserModel>> &value)
{
    return value.when(
        [](const std::optional<UserModel> &profile) {
            return profile ? QStringLiteral("profile:") + profile->id : QStringLiteral("nothing");
        },
        [](std::exception_ptr) { return QStringLiteral("error"); }, [] { return QStringLiteral("loading"); });
}

// A container whose profile loader writes its lines into `lines`.
struct AccountCells
{
    state::Container container;
    QStringList lines;

    // The sink is set before a test starts to watch the profile, so the lines of the first attempt
    // are caught too.
    AccountCells()
    {
        std::shared_ptr<AuthService> service = container.read(authServiceProvider);
        service->setLogSink([this](const QString &line) { lines.append(line); });
    }

    // Counts attempts and not finished loads: one load that tries three times counts as 3. The
    // count depends on the wording of the log line, so a change of that text has to be made here
    // as well.
    qsizetype loads() const
    {
        return std::count_if(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.contains(QLatin1String("Fetching user model (SDK)"));
        });
    }

    QString profile() { return describe(container.read(userModelProvider)); }
};

} // namespace

class AccountCellsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void profileOfTheSignedInAccount_data();
    void profileOfTheSignedInAccount();
    void ownRefreshDoesNotLoadAgain();
    void anotherRefreshLoadsAgain();
    void missingProfileEndsInAFailure();
    void droppedLoadEndsItsWaitAtOnce();
    void signOutGivesNothing();

private:
    std::unique_ptr<ProviderFixture> m_fixture;
};

// One fixture serves all the tests. The short delay keeps a load that uses up its attempts down to
// a fraction of a second.
void AccountCellsTest::initTestCase()
{
    m_fixture = std::make_unique<ProviderFixture>();
    setProfileRetryDelay(20ms);
}

void AccountCellsTest::cleanup()
{
    // One test raises the delay to an hour; without this line the tests after it would inherit
    // that.
    setProfileRetryDelay(20ms);
    // The sign-out test has no user left by now, hence the condition.
    if (m_fixture->auth().currentUser())
        m_fixture->signOut();
    settle();
}

// Only the exact lower-case word makes an owner; the same word with a capital is read as a client.
void AccountCellsTest::profileOfTheSignedInAccount_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<UserType>("expected");
    QTest::newRow("owner") << QStringLiteral("owner") << UserType::owner;
    QTest::newRow("Owner with a capital is a client") << QStringLiteral("Owner") << UserType::client;
    QTest::newRow("client") << QStringLiteral("client") << UserType::client;
}

void AccountCellsTest::profileOfTheSignedInAccount()
{
    QFETCH(QString, userType);
    QFETCH(UserType, expected);
    // The fixture lives through the whole run, so each test needs an address that no earlier test
    // has registered.
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    m_fixture->seedProfile(uid, userType);
    m_fixture->signIn(email);

    AccountCells cells;
    // The handle is kept in a named variable so that the cell stays watched during the waits
    // below.
    auto watching = cells.container.listen(userModelProvider, [](const auto &) {});
    QTRY_COMPARE(cells.profile(), QStringLiteral("profile:") + uid);
    // There are two layers to open: the outer value says that the load has finished, the inner one
    // that a profile was found.
    QCOMPARE(cells.container.read(userModelProvider).value()->value().userType, expected);
}

void AccountCellsTest::ownRefreshDoesNotLoadAgain()
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    m_fixture->seedProfile(uid, QStringLiteral("owner"));
    m_fixture->signIn(email);

    AccountCells cells;
    QStringList shown;
    auto watching =
        cells.container.listen(userModelProvider, [&](const state::AsyncValue<std::optional<UserModel>> &value) {
            shown.append(describe(value));
        });
    QTRY_COMPARE(cells.profile(), QStringLiteral("profile:") + uid);
    // Comparing this count later also catches a brief return to loading that ends in the same
    // profile, which a look at the last entry alone would miss.
    const qsizetype firstProfile = shown.size();
    // The load's forced token refresh is delivered as a token change; it must not start
    // another load, which would refresh again.
    for (int turn = 0; turn < 20; ++turn) {
        QTest::qWait(10);
        settle();
    }
    QCOMPARE(cells.loads(), 1);
    QCOMPARE(shown.size(), firstProfile);
    QCOMPARE(shown.last(), QStringLiteral("profile:") + uid);
}

// The counterpart of the test above: a token refresh that the load did not ask for must start a
// second load.
void AccountCellsTest::anotherRefreshLoadsAgain()
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    m_fixture->seedProfile(uid, QStringLiteral("owner"));
    m_fixture->signIn(email);

    AccountCells cells;
    auto watching = cells.container.listen(userModelProvider, [](const auto &) {});
    QTRY_COMPARE(cells.profile(), QStringLiteral("profile:") + uid);
    QTRY_COMPARE(cells.loads(), 1);

    // Passing true forces a new token, which reaches the cells as a token change.
    test::await(m_fixture->auth().idToken(true));
    QTRY_COMPARE(cells.loads(), 2);
    QTRY_COMPARE(cells.profile(), QStringLiteral("profile:") + uid);
    // The second load refreshes the token as well, so the wait makes sure that it does not set off
    // a third.
    QTest::qWait(100);
    QCOMPARE(cells.loads(), 2);
}

// The account has no profile document, so each attempt comes back empty until the load gives up.
void AccountCellsTest::missingProfileEndsInAFailure()
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    m_fixture->createAccount(email);
    m_fixture->signIn(email);

    AccountCells cells;
    auto watching = cells.container.listen(userModelProvider, [](const auto &) {});
    QTRY_COMPARE(cells.profile(), QStringLiteral("error"));
    // Three attempts mean two waits, about 40 ms at the short delay.
    QCOMPARE(cells.loads(), 3);
    const state::AsyncValue<std::optional<UserModel>> value = cells.container.read(userModelProvider);
    QVERIFY(!value.isLoading());
    QVERIFY_THROWS_EXCEPTION(ProfileUnavailableError, std::rethrow_exception(value.error()));
    // The failure is final: no fourth attempt may follow while the cell is still watched.
    QTest::qWait(100);
    QCOMPARE(cells.loads(), 3);
}

void AccountCellsTest::droppedLoadEndsItsWaitAtOnce()
{
    // An hour between attempts: the load can end only if its container's end cuts the wait short.
    setProfileRetryDelay(1h);
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    m_fixture->createAccount(email);
    m_fixture->signIn(email);

    // Held by pointer so that the test can end the container at a chosen moment.
    auto container = std::make_unique<state::Container>();
    // Shared with the sink, which keeps the list alive for as long as the service can still log.
    const auto lines = std::make_shared<QStringList>();
    // A weak pointer shows when the last owner has let go without being an owner itself. The
    // strong one below is confined to its block for the same reason.
    std::weak_ptr<AuthService> held;
    {
        const std::shared_ptr<AuthService> service = container->read(authServiceProvider);
        service->setLogSink([lines](const QString &line) { lines->append(line); });
        held = service;
    }
    {
        auto watching = container->listen(userModelProvider, [](const auto &) {});
        // The first attempt found nothing: the load now waits for its second.
        QTRY_VERIFY(!lines->isEmpty() && lines->last().startsWith(QLatin1String("   Body: ")));
    }
    container.reset();
    // The service expires only once nothing holds it any more. The wait gives up after seconds,
    // far sooner than the hour the load would otherwise sleep.
    QTRY_VERIFY(held.expired());
}

void AccountCellsTest::signOutGivesNothing()
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_fixture->createAccount(email);
    m_fixture->seedProfile(uid, QStringLiteral("owner"));
    m_fixture->signIn(email);

    AccountCells cells;
    auto watching = cells.container.listen(userModelProvider, [](const auto &) {});
    QTRY_COMPARE(cells.profile(), QStringLiteral("profile:") + uid);

    m_fixture->signOut();
    // The account cell is invalidated as well as the profile cell, so that both are worked out
    // anew without a user.
    cells.container.invalidate(authStateProvider);
    cells.container.invalidate(userModelProvider);
    QTRY_COMPARE(cells.profile(), QStringLiteral("nothing"));
    const state::AsyncValue<std::optional<auth::User>> account = cells.container.read(authStateProvider);
    // Being signed out is a loaded value with nothing in it, neither an error nor an endless
    // loading state.
    QVERIFY(account.hasValue());
    QVERIFY(!account.value()->has_value());
}

QTEST_GUILESS_MAIN(AccountCellsTest)
#include "account_cells_test.moc"
