// The cloud database answers a query that filters or orders on more than one field only with a
// composite index the deployment declares. Every query the pages make, over every period they
// offer, must find its index in the repository's index file: the embedded store and the
// emulator answer such a query without one, the real database refuses it.
#include "deployment/index_requirement.h"
#include "deployment/recording_backend.h"
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"
#include "support/await_task.h"

#include "platform/cloud/database.h"
#include "platform/state/cells.h"
#include "providers/owner_providers.h"
#include "providers/periods.h"
#include "services/message_service.h"

#include <QLineEdit>
#include <QSet>
#include <QTest>

using cloud::FilterOp;
using cloud::QuerySpec;

// Lets a QuerySpec travel through a QTest data column, which stores its values by meta type.
Q_DECLARE_METATYPE(QuerySpec)

namespace {

// In the order list, true means descending and false ascending, as the expected texts in the table
// below show.
QuerySpec query(const QString &collection, QList<cloud::FieldFilter> filters, QList<cloud::OrderBy> orders = {})
{
    return QuerySpec{collection, std::move(filters), std::move(orders), std::nullopt};
}

// The value is a filler. A need is described by fields, operators and directions, so what is
// compared against does not matter.
cloud::FieldFilter filter(const QString &field, FilterOp op)
{
    return {field, op, cloud::Value(QStringLiteral("x"))};
}

QList<CompositeIndex> declaredIndexes()
{
    // The macro must expand to a string literal, because QStringLiteral accepts nothing else.
    return readIndexFile(QStringLiteral(VELORA_INDEX_FILE));
}

} // namespace

// The first two tests check the index rules on small hand-made queries. The third applies those
// same rules to the queries recorded from the pages, so its verdict is worth no more than theirs.
class DeployedIndexesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void needsFollowTheDatabasesRules_data()
    {
        QTest::addColumn<QuerySpec>("asked");
        QTest::addColumn<QString>("need"); // empty: no composite index

        QTest::newRow("equalities only") << query(
            "charges", {filter("salonId", FilterOp::Equal), filter("month", FilterOp::Equal)})
                                         << QString();
        // Range and order fall on the same field, so one field is involved and no composite index
        // is needed.
        QTest::newRow("one range") << query("conversations/c/messages", {filter("sentAt", FilterOp::Less)},
                                            {{"sentAt", true}})
                                   << QString();
        QTest::newRow("array alone") << query("conversations", {filter("participants", FilterOp::ArrayContains)})
                                     << QString();
        // The two bounds on dateTime count as one index field: three filters, but an index of two
        // fields.
        QTest::newRow("equality and range")
            << query("appointments",
                     {filter("salonId", FilterOp::Equal), filter("dateTime", FilterOp::GreaterOrEqual),
                      filter("dateTime", FilterOp::Less)})
            << "appointments (salonId ASCENDING, dateTime ASCENDING)";
        QTest::newRow("equality and order")
            << query("conversations", {filter("ownerId", FilterOp::Equal)}, {{"lastMessageAt", true}})
            << "conversations (ownerId ASCENDING, lastMessageAt DESCENDING)";
        // The filters are given range first, yet the need lists the equality, then the order, then
        // the range. The place in the index comes from a field's role, not from the order of the
        // filters.
        QTest::newRow("range under an order")
            << query("clients", {filter("lastVisit", FilterOp::GreaterOrEqual), filter("salonId", FilterOp::Equal)},
                     {{"name", false}})
            << "clients (salonId ASCENDING, name ASCENDING, lastVisit ASCENDING)";
        // In is treated like an equality, and the array field comes first.
        QTest::newRow("array and equality") << query(
            "conversations", {filter("participants", FilterOp::ArrayContains), filter("ownerId", FilterOp::In)})
                                            << "conversations (participants CONTAINS, ownerId ASCENDING)";
    }

    void needsFollowTheDatabasesRules()
    {
        QFETCH(QuerySpec, asked);
        QFETCH(QString, need);
        const std::optional<IndexNeed> found = indexNeed(asked);
        // No need and an empty expected text are made to compare equal, which covers the first
        // three rows of the table.
        QCOMPARE(found ? found->describe() : QString(), need);
    }

    // The query stays an equality on salonId ordered by createdAt. The rows vary the declared
    // field order and the direction asked, and one change of either kind is enough for the index
    // not to serve.
    void anIndexServesOnlyItsOwnOrder_data()
    {
        QTest::addColumn<QString>("declaredFirst");
        QTest::addColumn<QString>("declaredSecond");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("served");

        QTest::newRow("same fields and direction") << "salonId"
                                                   << "createdAt" << false << true;
        QTest::newRow("other direction") << "salonId"
                                         << "createdAt" << true << false;
        QTest::newRow("fields swapped") << "createdAt"
                                        << "salonId" << false << false;
    }

    void anIndexServesOnlyItsOwnOrder()
    {
        QFETCH(QString, declaredFirst);
        QFETCH(QString, declaredSecond);
        QFETCH(bool, descending);
        QFETCH(bool, served);
        const CompositeIndex declared{
            QStringLiteral("orders"),
            {{declaredFirst, IndexField::Kind::Ascending}, {declaredSecond, IndexField::Kind::Ascending}}};
        const std::optional<IndexNeed> need =
            indexNeed(query("orders", {filter("salonId", FilterOp::Equal)}, {{"createdAt", descending}}));
        // Stops here if no need was found, since the next line dereferences the optional.
        QVERIFY(need);
        QCOMPARE(need->isServedBy(declared), served);
    }

    void everyQueryOfThePagesHasItsIndex()
    {
        ShellFixture::start();
        // Wraps the backend that is already in place, so the shell must have been started first.
        // The pages keep getting their answers while their queries are recorded.
        const auto recorder = std::make_shared<RecordingBackend>(cloud::Database::instance().backend());
        // Installed before the session is created, so that queries made while the window starts up
        // are recorded too.
        cloud::Database::setDefaultBackend(recorder);
        {
            // The inner scope ends the session, window included, before the recorded queries are
            // read.
            ScreenshotSession session(QStringLiteral("fr"), QSize(1280, 800));
            walkEveryPage(session);
        }
        const QList<CompositeIndex> declared = declaredIndexes();
        // Sets of descriptions, so a need shared by many queries is reported once.
        QSet<QString> needed;
        QSet<QString> missing;
        for (const QuerySpec &asked : recorder->queries()) {
            const std::optional<IndexNeed> need = indexNeed(asked);
            if (!need)
                continue;
            needed.insert(need->describe());
            // One declared index that serves the need is enough.
            if (std::none_of(declared.begin(), declared.end(),
                             [&](const CompositeIndex &index) { return need->isServedBy(index); }))
                missing.insert(need->describe());
        }
        qInfo().noquote() << "composite indexes the pages use:" << QStringList(needed.begin(), needed.end());
        // Without this check a walk that recorded nothing of use would pass, as nothing would be
        // missing.
        QVERIFY2(!needed.isEmpty(), "no page query needed a composite index: the walk did not reach the pages");
        QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.begin(), missing.end()).join(QLatin1Char('\n'))));
    }

private:
    // Shows pages 0 to 14 and, on those whose queries depend on a choice, goes through the choices
    // as well. Whatever is not triggered here is not recorded, so a new period or query needs its
    // own step.
    static void walkEveryPage(ScreenshotSession &session)
    {
        state::Container &container = session.container();
        for (int page = 0; page < 15; ++page) {
            session.showPage(page);
            switch (page) {
            case 2:
                for (AppointmentsPeriod period : {AppointmentsPeriod::lastWeek, AppointmentsPeriod::last3Months,
                                                  AppointmentsPeriod::last6Months, AppointmentsPeriod::lastYear}) {
                    container.set(appointmentsPeriodProvider, period);
                    // The wait runs the event loop, giving the providers time to react and send
                    // the query for this period before the next one replaces it.
                    QTest::qWait(300);
                }
                // Typing one letter sets off the search. The field is looked up among the shown
                // widgets and skipped if it is not there.
                if (auto *search = shownChild<QLineEdit>(&session.window(), QStringLiteral("appointmentsSearch")))
                    QTest::keyClicks(search, QStringLiteral("a"));
                QTest::qWait(500);
                break;
            case 6:
                for (ClientsPeriod period : {ClientsPeriod::last6Months, ClientsPeriod::lastYear, ClientsPeriod::all}) {
                    container.set(clientsPeriodProvider, period);
                    QTest::qWait(300);
                }
                break;
            case 10:
                // An empty cutoff asks for the orders without a date limit, which can give a query
                // of another shape.
                container.set(ownerOrdersCutoffProvider, std::optional<QDateTime>());
                QTest::qWait(300);
                break;
            case 11:
                // Calls the service directly instead of working the page. The conversation id and
                // the zero timestamp are arbitrary, since the shape of the query is what gets
                // recorded.
                test::await(MessageService().getOlderMessages(QStringLiteral("any"), cloud::Timestamp{0, 0}));
                break;
            case 12:
                for (StatisticsPeriod period :
                     {StatisticsPeriod::currentWeek, StatisticsPeriod::currentMonth, StatisticsPeriod::last3Months,
                      StatisticsPeriod::last6Months, StatisticsPeriod::lastYear}) {
                    container.set(statisticsPeriodProvider, period);
                    QTest::qWait(300);
                }
                break;
            default: break;
            }
        }
    }
};

QTEST_MAIN(DeployedIndexesTest)
#include "deployed_indexes_test.moc"
