#include "cloud/test_backend.h"
#include "support/await_task.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/write.h"

#include <QTest>

using namespace cloud;

// A document read of the Firestore backend that its caller gives up is cancelled on the wire.
class FirestoreCancelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aStoppedReadEndsCancelled_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stop requested") << true << "cancelled";
        QTest::newRow("stop never requested") << false << "1";
    }

    void aStoppedReadEndsCancelled()
    {
        QFETCH(bool, stopped);
        QFETCH(QString, expected);
        const std::shared_ptr<Backend> backend = makeTestBackend();
        test::await(backend->commit({makeSetWrite("counters/a", {{"n", 1}})}));
        std::stop_source stop;
        if (stopped)
            stop.request_stop();
        QString outcome;
        try {
            const std::optional<DocumentData> document =
                test::await(backend->getDocument(QStringLiteral("counters/a"), {}, stop.get_token()));
            outcome = QString::number(document->fields.value(QStringLiteral("n")).toInteger());
        } catch (const CloudError &error) {
            outcome = error.codeName();
        }
        QCOMPARE(outcome, expected);
    }

    // A read given up before it begins is never sent. gRPC can reset a stream whose opening it
    // has not sent yet, and a server that keeps to HTTP/2 closes the connection for it, failing
    // the calls that follow on it ("unavailable").
    void callsAfterReadsGivenUpBeforeTheyBeginSucceed()
    {
        const std::shared_ptr<Backend> backend = makeTestBackend();
        for (int i = 0; i < 200; ++i) {
            std::stop_source stop;
            stop.request_stop();
            QString outcome;
            try {
                test::await(backend->getDocument(QStringLiteral("counters/a"), {}, stop.get_token()));
            } catch (const CloudError &error) {
                outcome = error.codeName();
            }
            QCOMPARE(outcome, QStringLiteral("cancelled"));
            try {
                test::await(backend->commit({makeSetWrite("counters/a", {{"n", i}})}));
            } catch (const CloudError &error) {
                QFAIL(qPrintable(QStringLiteral("write %1 after a read given up: %2").arg(i).arg(error.message())));
            }
        }
    }
};

QTEST_GUILESS_MAIN(FirestoreCancelTest)
#include "firestore_cancel_test.moc"
