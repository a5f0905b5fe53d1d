/*
 * Checks two decisions: whether one dotted version text is lower than another, and whether a
 * minimum version stored in a cloud database forces an update. Most slots are table driven, so Qt
 * Test runs each once per row added by its `_data` partner. The cloud rows write `config/app` into
 * an in-memory database and await the answer for an installed version. Two stub backends stand in
 * where the read must hang or fail, and there the expected answer is false, as it is for
 * unreadable data.
 */
#include "services/version_service.h"

#include "platform/cloud/backend.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "support/await_task.h"
#include "support/unanswered_read.h"

#include <QCoro/QCoroTimer>
#include <QTest>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A database whose reads never answer.
class SilentBackend : public cloud::Backend
{
public:
    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString, TransactionId, std::stop_token stop) override
    {
        // Passing the stop token into the wait gives a caller that stops waiting a way to reach
        // this coroutine.
        co_await test::unansweredRead(std::move(stop));
        co_return std::nullopt;
    }
    // The other operations finish at once with empty results, so only a document read can hold up
    // a test.
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec, TransactionId) override { co_return {}; }
    QCoro::Task<qint64> runCount(cloud::QuerySpec) override { co_return 0; }
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write>, TransactionId) override { co_return {}; }
    QCoro::Task<TransactionId> beginTransaction() override { co_return {}; }
    QCoro::Task<void> rollback(TransactionId) override { co_return; }
    Subscription listenDocument(QString, DocumentCallback, ErrorCallback) override { return {}; }
    Subscription listenQuery(cloud::QuerySpec, QueryCallback, ErrorCallback) override { return {}; }
};

// A database whose reads are refused.
class RefusingBackend : public SilentBackend
{
public:
    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString, TransactionId, std::stop_token) override
    {
        // The sleep suspends the coroutine first, so the error is raised on a later turn of the
        // event loop, while the caller is already awaiting the task.
        co_await QCoro::sleepFor(1ms);
        throw cloud::CloudError(cloud::ErrorCode::PermissionDenied,
                                QStringLiteral("Missing or insufficient permissions."));
    }
};

} // namespace

class VersionServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparesThreeParts_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("lower");
        QTest::newRow("patch below") << "1.2.3"
                                     << "1.2.4" << true;
        QTest::newRow("equal") << "1.2.3"
                               << "1.2.3" << false;
        // "1.3" is read as 1.3.0. The second part decides, 3 against 2, before the patch number 9
        // counts.
        QTest::newRow("missing part counts as 0") << "1.3"
                                                  << "1.2.9" << false;
        QTest::newRow("1.2 against 1.2.0") << "1.2"
                                           << "1.2.0" << false;
        QTest::newRow("1.2 against 1.2.1") << "1.2"
                                           << "1.2.1" << true;
        // The first three parts are equal, so the result is false although 9 is below 10 in the
        // fourth place.
        QTest::newRow("fourth part ignored") << "1.2.3.9"
                                             << "1.2.3.10" << false;
        // As text "1.10.0" would sort before "1.9.0", because '1' comes before '9'. As numbers 10
        // is above 9.
        QTest::newRow("numbers, not text") << "1.10.0"
                                           << "1.9.0" << false;
        QTest::newRow("major below") << "1.9.9"
                                     << "2.0.0" << true;
        QTest::newRow("major above") << "3.0.0"
                                     << "2.9.9" << false;
    }

    void comparesThreeParts()
    {
        QFETCH(QString, current);
        QFETCH(QString, minimum);
        QFETCH(bool, lower);
        QCOMPARE(VersionService::isVersionLower(current, minimum), lower);
    }

    void refusesPartsThatAreNotNumbers_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("minimum");
        // The major parts 1 and 2 already differ, yet the bad third part "0-beta" must still be
        // refused, so a comparison may not stop before reading it.
        QTest::newRow("beta suffix") << "1.0.0"
                                     << "2.0.0-beta";
        // A part left empty between dots is an error, unlike a part missing at the end, which
        // counts as 0.
        QTest::newRow("empty part") << "1..0"
                                    << "1.0.0";
        QTest::newRow("empty text") << "1.0.0"
                                    << "";
        QTest::newRow("letters") << "v1.0.0"
                                 << "1.0.0";
    }

    void refusesPartsThatAreNotNumbers()
    {
        QFETCH(QString, current);
        QFETCH(QString, minimum);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, VersionService::isVersionLower(current, minimum));
    }

    void readsTheMinimumFromTheCloud_data()
    {
        // When `exists` is false the document is not written at all and `config` goes unused.
        QTest::addColumn<bool>("exists");
        QTest::addColumn<cloud::ValueMap>("config");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("forced");
        QTest::newRow("older installation") << true << minimum(QStringLiteral("1.2.4")) << "1.2.3" << true;
        QTest::newRow("same version") << true << minimum(QStringLiteral("1.2.3")) << "1.2.3" << false;
        QTest::newRow("newer installation") << true << minimum(QStringLiteral("1.2.9")) << "1.3" << false;
        // The comparison throws for this text. Here that must end as false, although 1 is below 2.
        QTest::newRow("beta minimum") << true << minimum(QStringLiteral("2.0.0-beta")) << "1.0.0" << false;
        QTest::newRow("no document") << false << cloud::ValueMap() << "1.0.0" << false;
        QTest::newRow("no key") << true << cloud::ValueMap{{QStringLiteral("other"), QStringLiteral("9.0.0")}}
                                << "1.0.0" << false;
        QTest::newRow("null key") << true << minimum(cloud::Value()) << "1.0.0" << false;
        QTest::newRow("number, not text") << true << minimum(cloud::Value(qint64(9))) << "1.0.0" << false;
        QTest::newRow("unreadable installed version") << true << minimum(QStringLiteral("1.0.0")) << "dev" << false;
    }

    void readsTheMinimumFromTheCloud()
    {
        QFETCH(bool, exists);
        QFETCH(cloud::ValueMap, config);
        QFETCH(QString, installed);
        QFETCH(bool, forced);
        // Every row opens its own empty `:memory:` database, so "no document" can't find what an
        // earlier row wrote.
        const cloud::Database database(
            embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:"))));
        if (exists)
            test::await(database.doc(QStringLiteral("config/app")).set(config));
        QCOMPARE(test::await(VersionService::needsForceUpdate(database, installed)), forced);
    }

    void aReadWithoutAnswerForcesNoUpdate()
    {
        const cloud::Database database(std::make_shared<SilentBackend>());
        // The backend gives no answer of its own, so the result has to come from the 50 ms passed
        // here.
        QCOMPARE(test::await(VersionService::needsForceUpdate(database, QStringLiteral("1.0.0"), 50ms)), false);
    }

    void aRefusedReadForcesNoUpdate()
    {
        const cloud::Database database(std::make_shared<RefusingBackend>());
        // The refusal must be turned into false inside the service; an exception that escaped
        // would fail the test.
        QCOMPARE(test::await(VersionService::needsForceUpdate(database, QStringLiteral("1.0.0"))), false);
    }

private:
    // Takes a `cloud::Value` and not a text, so that rows can also store a null or a number under
    // the key.
    static cloud::ValueMap minimum(const cloud::Value &value) { return {{QStringLiteral("minDesktopVersion"), value}}; }
};

// The guiless main creates a QCoreApplication, which gives the awaited tasks and timers an event
// loop without needing a display.
QTEST_GUILESS_MAIN(VersionServiceTest)
#include "version_service_test.moc"
