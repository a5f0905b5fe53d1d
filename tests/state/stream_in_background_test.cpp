// A stream mapped on a worker thread: the results come back to the listening thread in the
// order of the values, the values that pile up meanwhile give way to the latest, and nothing
// comes after a cancel.
#include "state/fake_source.h"

#include "platform/stream_in_background.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <stdexcept>

using Source = FakeSource<int>;

class StreamInBackgroundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mapsOffTheListeningThread()
    {
        Source source;
        QThread *const listening = QThread::currentThread();
        QList<std::pair<int, bool>> seen; // the result, and whether it was made on another thread
        Subscription mapped = mappedInBackground(source.stream("a"), [listening](const int &value) {
                                  return std::pair<int, bool>(value * 10, QThread::currentThread() != listening);
                              }).listen([&](const std::pair<int, bool> &result) {
            // Runs inside the listener, so a failed comparison is recorded but returns from the
            // lambda only, not from the test.
            QCOMPARE(QThread::currentThread(), listening);
            seen.append(result);
        });
        source.emitValue("a", 1);
        // The result needs this thread's event loop to be delivered, and the loop has not run yet.
        // So the list is empty however fast the worker was.
        QVERIFY(seen.isEmpty());
        QTRY_COMPARE(seen, (QList<std::pair<int, bool>>{{10, true}}));
        source.emitValue("a", 2);
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen.last(), (std::pair<int, bool>(20, true)));
    }

    // While 1 is mapped, 2 and 3 arrive: 3 stands for both.
    void valuesThatWaitGiveWayToTheLatest()
    {
        Source source;
        // Starts with no permits, so the mapping of 1 blocks its worker until the test releases
        // one.
        QSemaphore release;
        QList<int> mappedValues;
        QList<int> seen;
        Subscription mapped = mappedInBackground(source.stream("a"), [&](const int &value) {
                                  // Only the value 1 takes a permit, so the single release below
                                  // is enough and the mapping of 3 passes straight through.
                                  if (value == 1)
                                      release.acquire();
                                  return value;
                              }).listen([&](const int &value) { seen.append(value); });
        source.emitValue("a", 1);
        source.emitValue("a", 2);
        source.emitValue("a", 3);
        release.release();
        QTRY_COMPARE(seen, (QList<int>{1, 3}));
        // Gives a stray result for 2 the time to show up; without the wait the second comparison
        // would prove nothing new.
        QTest::qWait(20);
        QCOMPARE(seen, (QList<int>{1, 3}));
    }

    // The same order is expected whether the error starts in the mapping function or in the source
    // stream.
    void failuresComeInTheirTurn_data()
    {
        QTest::addColumn<bool>("fromTheMapping");
        QTest::newRow("thrown by the mapping") << true;
        QTest::newRow("of the stream") << false;
    }

    void failuresComeInTheirTurn()
    {
        QFETCH(bool, fromTheMapping);
        Source source;
        QStringList events;
        Subscription mapped = mappedInBackground(source.stream("a"),
                                                 [](const int &value) {
                                                     if (value < 0)
                                                         throw std::runtime_error("negative");
                                                     return value;
                                                 })
                                  .listen([&](const int &value) { events.append(QString::number(value)); },
                                          [&](std::exception_ptr) { events.append(QStringLiteral("error")); });
        // Nothing waits between this value and the failure, so the error arrives while the result
        // of 1 is still undelivered. It must neither overtake that result nor replace it.
        source.emitValue("a", 1);
        if (fromTheMapping)
            source.emitValue("a", -1);
        else
            source.fail("a", QStringLiteral("gone"));
        QTRY_COMPARE(events, (QStringList{"1", "error"}));
        // An error does not end the subscription: in both rows a later value is still mapped and
        // delivered.
        source.emitValue("a", 2);
        QTRY_COMPARE(events, (QStringList{"1", "error", "2"}));
    }

    void nothingComesAfterACancel()
    {
        Source source;
        int delivered = 0;
        Subscription mapped = mappedInBackground(source.stream("a"), [](const int &value) {
                                  return value;
                              }).listen([&](const int &) { ++delivered; });
        source.emitValue("a", 1);
        // Cancelled before the event loop has run, so the result of 1 is dropped whether the
        // worker has finished it or not.
        mapped.cancel();
        QCOMPARE(source.openCount(), 0);
        // Lets a result that slipped past the cancel reach the listener, where it would be
        // counted.
        QTest::qWait(50);
        QCOMPARE(delivered, 0);

        // A listener may also cancel in its own delivery, with a value waiting.
        Subscription again;
        // The subscription is declared first so that the listener can cancel it through the
        // reference. Deliveries need the event loop, so the assignment is complete before the
        // listener runs.
        again = mappedInBackground(source.stream("b"), [](const int &value) { return value; }).listen([&](const int &) {
            ++delivered;
            again.cancel();
        });
        source.emitValue("b", 1);
        // While 1 is being mapped, 2 waits. The delivery of 1 cancels, so the count goes from 0 to
        // 1 and must not reach 2.
        source.emitValue("b", 2);
        QTRY_COMPARE(delivered, 1);
        QTest::qWait(50);
        QCOMPARE(delivered, 1);
    }
};

QTEST_MAIN(StreamInBackgroundTest)
#include "stream_in_background_test.moc"
