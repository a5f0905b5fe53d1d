/*
 * Pins which reads hold a Firestore transaction to account when it commits. A case opens a
 * transaction, reads through it, lets a commit from outside change a document, then commits and
 * compares the result as a word: ok or the error's code name. The cases share m_backend, which
 * init() makes anew and seeds with counters/a and counters/b. The transaction's identifier has to
 * go with each read and with the commit, since a call without it runs outside the transaction.
 */
#include "cloud/test_backend.h"
#include "support/await_task.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/write.h"

#include <QTest>

using namespace cloud;

namespace {

enum class Read { Document, Query, MissingDocument };
enum class OutsideWrite { None, ChangeRead, DeleteRead, CreateMissing, ChangeOther };

} // namespace

// The enums are columns of a data table, so QVariant must know them. The macro has to stand at
// global scope, which is why the unnamed namespace closes before it and opens again after.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(OutsideWrite)

namespace {

// Only a CloudError becomes a word; another exception leaves the test. The timestamp of a
// successful commit is dropped.
QString outcomeOf(QCoro::Task<Timestamp> task)
{
    try {
        test::await(std::move(task));
    } catch (const CloudError &error) {
        return error.codeName();
    }
    return QStringLiteral("ok");
}

void commitPlain(Backend &backend, const Write &write)
{
    test::await(backend.commit({write}));
}

} // namespace

// What the Firestore backend's transactions detect at commit, at the backend's own level,
// where a transaction can read through a query too.
class FirestoreTransactionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void commitChecksWhatWasRead_data();
    void commitChecksWhatWasRead();
    void secondReadAtAnotherVersionAborts();
    void endedTransactionCannotCommit();

private:
    std::shared_ptr<Backend> m_backend;
};

// Qt Test runs this before each test function and each data row, so the seed values are back even
// after a row that changed or deleted them. Nothing here deletes counters/log or counters/new, so
// the new backend has to start without them.
void FirestoreTransactionTest::init()
{
    m_backend = makeTestBackend();
    commitPlain(*m_backend, makeSetWrite("counters/a", {{"n", 1}}));
    commitPlain(*m_backend, makeSetWrite("counters/b", {{"n", 2}}));
}

void FirestoreTransactionTest::commitChecksWhatWasRead_data()
{
    QTest::addColumn<Read>("read");
    QTest::addColumn<OutsideWrite>("outside");
    QTest::addColumn<QString>("outcome");

    const QString aborted = QStringLiteral("aborted");
    const QString ok = QStringLiteral("ok");
    QTest::newRow("read document changed") << Read::Document << OutsideWrite::ChangeRead << aborted;
    QTest::newRow("read document deleted") << Read::Document << OutsideWrite::DeleteRead << aborted;
    // The outside write takes n from 1 to 0, which still matches n < 2. The query would find the
    // same document again, yet its change alone must abort the commit.
    QTest::newRow("query result changed") << Read::Query << OutsideWrite::ChangeRead << aborted;
    // Finding nothing counts as a read too: the commit depends on the document still being absent.
    QTest::newRow("missing document created") << Read::MissingDocument << OutsideWrite::CreateMissing << aborted;
    QTest::newRow("unread document changed") << Read::Document << OutsideWrite::ChangeOther << ok;
    QTest::newRow("nothing changed") << Read::Document << OutsideWrite::None << ok;
    QTest::newRow("nothing changed after a query") << Read::Query << OutsideWrite::None << ok;
    QTest::newRow("still missing") << Read::MissingDocument << OutsideWrite::None << ok;
}

void FirestoreTransactionTest::commitChecksWhatWasRead()
{
    QFETCH(Read, read);
    QFETCH(OutsideWrite, outside);
    QFETCH(QString, outcome);

    const QByteArray transaction = test::await(m_backend->beginTransaction());
    switch (read) {
    case Read::Document:
        QVERIFY(test::await(m_backend->getDocument(QStringLiteral("counters/a"), transaction)).has_value());
        break;
    case Read::Query: {
        QuerySpec query;
        query.collection = QStringLiteral("counters");
        // Of the seeds only counters/a (n = 1) is below 2, hence one result. A leftover
        // counters/log with n = 1 would match as well and break the count.
        query.filters.append(FieldFilter{QStringLiteral("n"), FilterOp::Less, Value(2)});
        QCOMPARE(test::await(m_backend->runQuery(query, transaction)).size(), 1);
        break;
    }
    case Read::MissingDocument:
        QVERIFY(!test::await(m_backend->getDocument(QStringLiteral("counters/new"), transaction)).has_value());
        break;
    }

    // Another client's write while the transaction is open: it must not wait for it.
    switch (outside) {
    case OutsideWrite::None: break;
    case OutsideWrite::ChangeRead: commitPlain(*m_backend, makeSetWrite("counters/a", {{"n", 0}})); break;
    case OutsideWrite::DeleteRead: commitPlain(*m_backend, makeDeleteWrite("counters/a")); break;
    case OutsideWrite::CreateMissing: commitPlain(*m_backend, makeSetWrite("counters/new", {{"n", 9}})); break;
    case OutsideWrite::ChangeOther: commitPlain(*m_backend, makeSetWrite("counters/b", {{"n", 3}})); break;
    }

    const QString target =
        read == Read::MissingDocument ? QStringLiteral("counters/new") : QStringLiteral("counters/a");
    // No case reads counters/log in the transaction, so its presence afterwards shows whether the
    // commit was applied as a whole or not at all.
    QCOMPARE(outcomeOf(m_backend->commit({makeSetWrite(target, {{"n", 100}}), makeSetWrite("counters/log", {{"n", 1}})},
                                         transaction)),
             outcome);
    const bool committed = outcome == QLatin1String("ok");
    QCOMPARE(test::await(m_backend->getDocument(QStringLiteral("counters/log"))).has_value(), committed);
    if (committed)
        QCOMPARE(test::await(m_backend->getDocument(target))->fields.value(QStringLiteral("n")), Value(100));
}

void FirestoreTransactionTest::secondReadAtAnotherVersionAborts()
{
    const QByteArray transaction = test::await(m_backend->beginTransaction());
    test::await(m_backend->getDocument(QStringLiteral("counters/a"), transaction));
    commitPlain(*m_backend, makeSetWrite("counters/a", {{"n", 5}}));
    QString failure;
    try {
        // The first read saw n = 1. Returning 5 now would mix two versions in one transaction, so
        // the read itself must fail, before any commit. If it succeeded, failure would stay empty
        // and the comparison below would catch it.
        test::await(m_backend->getDocument(QStringLiteral("counters/a"), transaction));
    } catch (const CloudError &error) {
        failure = error.codeName();
    }
    QCOMPARE(failure, QStringLiteral("aborted"));
}

void FirestoreTransactionTest::endedTransactionCannotCommit()
{
    const QByteArray transaction = test::await(m_backend->beginTransaction());
    test::await(m_backend->getDocument(QStringLiteral("counters/a"), transaction));
    test::await(m_backend->rollback(transaction));
    QCOMPARE(outcomeOf(m_backend->commit({makeSetWrite("counters/log", {{"n", 1}})}, transaction)),
             QStringLiteral("invalid-argument"));
    QVERIFY(!test::await(m_backend->getDocument(QStringLiteral("counters/log"))).has_value());
}

QTEST_GUILESS_MAIN(FirestoreTransactionTest)
#include "firestore_transaction_test.moc"
