/*
 * Checks that deliverLater and deliverErrorLater call back from the event loop, not from inside
 * the call itself. Each test captures a local by reference, finds it untouched right after the
 * call, then turns the loop and looks again. Cancelling the returned Subscription before that turn
 * must stop the delivery.
 */
#include "platform/deliver_later.h"

#include <QTest>

class DeliverLaterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliversOnceOnTheNextTurn_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("expected");
        QTest::newRow("kept") << false << 1;
        QTest::newRow("cancelled before the turn") << true << 0;
    }

    void deliversOnceOnTheNextTurn()
    {
        QFETCH(bool, cancel);
        QFETCH(int, expected);
        int deliveries = 0;
        Subscription subscription = deliverLater([&deliveries] { ++deliveries; });
        QCOMPARE(deliveries, 0);
        if (cancel)
            subscription.cancel();
        // Two turns: a second delivery would have come by then.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(deliveries, expected);
    }

    void anErrorReachesItsListener()
    {
        QString heard;
        const Subscription subscription = deliverErrorLater(
            [&heard](std::exception_ptr error) {
                try {
                    // The message can only be reached by rethrowing; an exception of another type
                    // would pass this catch and escape.
                    std::rethrow_exception(error);
                } catch (const std::runtime_error &e) {
                    heard = QString::fromUtf8(e.what());
                }
            },
            std::make_exception_ptr(std::runtime_error("refused")));
        QVERIFY(heard.isEmpty());
        QTRY_COMPARE(heard, QStringLiteral("refused"));
    }
};

QTEST_GUILESS_MAIN(DeliverLaterTest)
#include "deliver_later_test.moc"
