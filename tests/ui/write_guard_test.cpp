/*
 * Checks that a WriteGuard runs one write at a time, disables its controls meanwhile and turns the
 * outcome into a bool, with a message in the window on failure. The writes are small coroutines;
 * those that wait on a timer leave time to look at the guard, or to delete its window, while they
 * are suspended.
 */
#include "widgets/write_guard.h"

#include "platform/ui/transient_message.h"
#include "support/await_task.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <stdexcept>

namespace {

QCoro::Task<void> waitMs(int ms)
{
    // The timer lives in the coroutine's frame, so it survives the suspension until its timeout
    // resumes the coroutine.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

// Returns the first message that is visible, or null; hidden ones don't count.
ui::TransientMessage *messageIn(QWidget &window)
{
    for (auto *message : window.findChildren<ui::TransientMessage *>()) {
        if (message->isVisible())
            return message;
    }
    return nullptr;
}

} // namespace

class WriteGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A second run while one is running is refused; the control is disabled meanwhile and
    // enabled again after.
    void oneAtATime()
    {
        QWidget window;
        window.resize(400, 300);
        auto *button = new QPushButton(&window);
        window.show();
        WriteGuard guard(&window);
        guard.addControl(button);

        int writes = 0;
        // Kept in a variable because a coroutine reaches its captures through the lambda object,
        // which must live until the last resumption.
        auto write = [&]() -> QCoro::Task<void> {
            ++writes;
            co_await waitMs(50);
        };
        // A QCoro task starts at once and runs to its first suspension, so the guard is busy
        // before any event is handled.
        QCoro::Task<bool> first = guard.run(write);
        QVERIFY(guard.isBusy());
        QVERIFY(!button->isEnabled());
        // The refused run gives false without calling write, so the counter stays at 1.
        QCOMPARE(test::await(guard.run(write)), false);
        QCOMPARE(test::await(std::move(first)), true);
        QCOMPARE(writes, 1);
        QVERIFY(!guard.isBusy());
        QVERIFY(button->isEnabled());
        QVERIFY(!messageIn(window));
    }

    // A control disabled for its own reason stays disabled after the write.
    void keepsDisabledControls()
    {
        QWidget window;
        auto *button = new QPushButton(&window);
        button->setEnabled(false);
        WriteGuard guard(&window);
        guard.addControl(button);
        QVERIFY(test::await(guard.run([]() -> QCoro::Task<void> { co_return; })));
        QVERIFY(!button->isEnabled());
    }

    void showsTheFailure()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        WriteGuard guard(&window);
        // The exception comes after a suspension, so it travels through the task and not straight
        // out of the call.
        const bool ok = test::await(guard.run([]() -> QCoro::Task<void> {
            co_await waitMs(1);
            throw std::runtime_error("disk full");
        }));
        QVERIFY(!ok);
        QVERIFY(!guard.isBusy());
        ui::TransientMessage *message = messageIn(window);
        QVERIFY(message);
        QCOMPARE(message->kind(), ui::MessageKind::Error);
        // The user gets a general text; the exception's own "disk full" isn't shown.
        QCOMPARE(
            message->text(),
            QStringLiteral(
                "Erreur: Une erreur inattendue s'est produite. Réessayez ; si elle persiste, contactez l'assistance."));
    }

    // The owner going away during the write is no crash; the result still arrives.
    void ownerGoneDuringWrite()
    {
        auto *window = new QWidget;
        auto *guard = new WriteGuard(window);
        QCoro::Task<bool> pending = guard->run([]() -> QCoro::Task<void> {
            co_await waitMs(30);
            throw std::runtime_error("late");
        });
        // The write is still waiting for its timer, so it throws when the window is already gone
        // and no message can be shown there.
        delete window;
        QCOMPARE(test::await(std::move(pending)), false);
    }
};

QTEST_MAIN(WriteGuardTest)
#include "write_guard_test.moc"
