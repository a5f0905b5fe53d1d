// Streams of lists joined end to end: each part opened once the one before it delivered, the
// whole delivered once all have, then after each part's change; a cancel inside a delivery.
#include "state/fake_source.h"

#include "platform/stream_concat.h"

#include <QTest>

using Parts = FakeSource<QList<int>>;

// FakeSource hands out streams by name, logs each opening and emits when told to, so every step
// runs in a fixed order with no waiting.
class StreamConcatTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partsOpenOneAfterAnother()
    {
        Parts source;
        QList<QList<int>> seen;
        Subscription whole = concatenated<int>({source.stream("a"), source.stream("b"), source.stream("c")})
                                 .listen([&](const QList<int> &all) { seen.append(all); });
        // Listening opens the first part only; b and c stay closed until their turn.
        QCOMPARE(source.log, QStringList{"open:a"});
        source.emitValue("a", {1, 2});
        // An empty list counts as a delivery too: it opens c and adds nothing to the joined list.
        source.emitValue("b", {});
        QCOMPARE(source.log, (QStringList{"open:a", "open:b", "open:c"}));
        QVERIFY(seen.isEmpty());
        source.emitValue("c", {3});
        QCOMPARE(seen, (QList<QList<int>>{{1, 2, 3}}));

        // A later change of one part delivers the whole again, in the parts' order.
        source.emitValue("a", {0});
        QCOMPARE(seen.last(), (QList<int>{0, 3}));
        whole.cancel();
        QCOMPARE(source.openCount(), 0);
        // A value that arrives after the cancel must not be heard: seen keeps its two lists, {1,
        // 2, 3} and {0, 3}.
        source.emitLate(1, {9});
        QCOMPARE(seen.size(), 2);
    }

    void aListenerMayCancelInItsDelivery()
    {
        Parts source;
        // Declared ahead of the listener, which captures it by reference. The value is emitted
        // after the assignment, so the cancel acts on the real subscription.
        Subscription whole;
        int delivered = 0;
        whole = concatenated<int>({source.stream("a")}).listen([&](const QList<int> &) {
            ++delivered;
            whole.cancel();
        });
        source.emitValue("a", {1});
        QCOMPARE(delivered, 1);
        QCOMPARE(source.openCount(), 0);
    }

    void anErrorOfAPartIsTheWholes()
    {
        Parts source;
        QString failure;
        Subscription whole = concatenated<int>({source.stream("a"), source.stream("b")})
                                 .listen([](const QList<int> &) {},
                                         [&](std::exception_ptr error) {
                                             try {
                                                 std::rethrow_exception(error);
                                             } catch (const std::exception &e) {
                                                 failure = QString::fromUtf8(e.what());
                                             }
                                         });
        // Part a has to deliver first, since b is opened by that delivery and could not fail
        // before it.
        source.emitValue("a", {1});
        source.fail("b", "unavailable");
        QCOMPARE(failure, QStringLiteral("unavailable"));
    }
};

QTEST_MAIN(StreamConcatTest)
#include "stream_concat_test.moc"
