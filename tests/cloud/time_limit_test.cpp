/*
 * Checks how a time limit treats a call that answers in time, one that stops when asked, and one
 * that ignores the request and answers late. The calls are small coroutines held at a gate or at a
 * read that gets no answer, and their outcome is turned into text for comparison. What happens to
 * the abandoned call is seen from outside, through a flag and a shared pointer's count.
 */
#include "support/await_task.h"
#include "support/unanswered_read.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/time_limit.h"

#include <QTest>
#include <QTimer>
#include <coroutine>
#include <memory>

using namespace std::chrono_literals;

namespace {

// Holds a call back until the test opens it; deaf to stop requests.
struct Gate
{
    std::coroutine_handle<> waiting;

    void open()
    {
        // The handle is cleared before resuming, because the resumed coroutine may run to its end
        // and free the frame that holds this gate. A second open() finds no handle and does
        // nothing.
        if (auto resumed = std::exchange(waiting, {}))
            resumed.resume();
    }
};

struct GateAwaiter
{
    Gate *gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { gate->waiting = handle; }
    void await_resume() const noexcept {}
};

// Sets its flag when the frame that holds it is freed.
struct FrameWatch
{
    std::shared_ptr<bool> freed;
    ~FrameWatch() { *freed = true; }
};

// What the timed call ended with: its value, or the code and message of its failure.
QString outcomeOf(QCoro::Task<int> task)
{
    try {
        return QString::number(test::await(std::move(task)));
    } catch (const cloud::CloudError &error) {
        return error.codeName() + QStringLiteral(": ") + error.message();
    }
}

QCoro::Task<int> answerNextTurn(int value, bool fail)
{
    Gate gate;
    GateAwaiter nextTurn{&gate};
    // Fires once control is back in the event loop, so the coroutine is already suspended. Its
    // frame, and the gate in it, stay alive until then.
    QTimer::singleShot(0, [&gate] { gate.open(); });
    co_await nextTurn;
    if (fail)
        throw cloud::CloudError(cloud::ErrorCode::PermissionDenied, QStringLiteral("refused"));
    co_return value;
}

} // namespace

class TimeLimitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerWithinTheLimit_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("value") << false << "7";
        QTest::newRow("failure unchanged") << true << "permission-denied: refused";
    }

    void answerWithinTheLimit()
    {
        QFETCH(bool, fail);
        QFETCH(QString, expected);
        // With an hour's limit only the call itself can end the wait.
        const auto call = [fail](std::stop_token) { return answerNextTurn(7, fail); };
        QCOMPARE(outcomeOf(cloud::withTimeLimit<int>(call, 1h, QStringLiteral("too slow"))), expected);
    }

    void aCallPastTheLimitIsStoppedAndFreed()
    {
        const auto freed = std::make_shared<bool>(false);
        const auto call = [freed](std::stop_token stop) -> QCoro::Task<int> {
            // A local of the coroutine, so the flag turns true only when the call's frame lets go
            // of its locals.
            const FrameWatch watch{freed};
            co_await test::unansweredRead(std::move(stop));
            co_return 1;
        };
        QCOMPARE(outcomeOf(cloud::withTimeLimit<int>(call, 20ms, QStringLiteral("too slow"))),
                 QStringLiteral("deadline-exceeded: too slow"));
        QTRY_VERIFY(*freed);
    }

    // The late call still reads its captures: its closure lives until it ends, then goes.
    void aLateAnswerIsDropped()
    {
        Gate gate;
        bool answered = false;
        const auto captured = std::make_shared<int>(1);
        const auto call = [&gate, &answered, captured](std::stop_token) -> QCoro::Task<int> {
            GateAwaiter held{&gate};
            co_await held;
            answered = *captured == 1;
            co_return 1;
        };
        // Counts captured and the copy inside call; a count above this means another copy of the
        // closure is still alive.
        const long heldByTheTest = captured.use_count();
        QCOMPARE(outcomeOf(cloud::withTimeLimit<int>(call, 1ms, QStringLiteral("too slow"))),
                 QStringLiteral("deadline-exceeded: too slow"));
        QVERIFY(captured.use_count() > heldByTheTest);
        // Resumes the call on the spot, so answered can be checked without waiting.
        gate.open();
        QVERIFY(answered);
        QTRY_COMPARE(captured.use_count(), heldByTheTest);
    }
};

QTEST_GUILESS_MAIN(TimeLimitTest)
#include "time_limit_test.moc"
