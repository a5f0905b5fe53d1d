#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

// One write at a time for a page or a dialog. While a write runs the guard is busy, its
// controls are disabled and another run is refused; a failure shows as a red transient
// message, "Erreur: " and the error's text, in the window of the guard's owner.
class WriteGuard : public QObject
{
    Q_OBJECT
public:
    explicit WriteGuard(QWidget *owner);

    bool isBusy() const { return m_busy; }
    // Disabled while a write runs, then back as it was before.
    void addControl(QWidget *control);

    // Runs `write` unless another is running; completes with whether it succeeded. A refused
    // run completes at once with false and shows nothing. Make the task in a statement of its
    // own before awaiting it: g++ 12 would free the temporary std::function twice.
    QCoro::Task<bool> run(std::function<QCoro::Task<void>()> write);

    // The red message of a failure, as run() shows it.
    static void showFailure(QWidget *context, std::exception_ptr error);

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void setBusy(bool busy);

    QPointer<QWidget> m_owner;
    bool m_busy = false;
    QList<QPointer<QWidget>> m_controls;
    QList<bool> m_wasEnabled;
};
