/*
 * Keeps the busy period of a write in one place: run() enters it through setBusy(), awaits the
 * write and, if the guard still exists, leaves it on success and failure alike.
 */
#include "widgets/write_guard.h"

#include "platform/ui/transient_message.h"
#include "services/app_localizations.h"
#include "utils/failure_message.h"

WriteGuard::WriteGuard(QWidget *owner) : QObject(owner), m_owner(owner) {}

void WriteGuard::addControl(QWidget *control)
{
    m_controls.append(control);
}

void WriteGuard::setBusy(bool busy)
{
    m_busy = busy;
    if (busy) {
        m_wasEnabled.clear();
        // A destroyed control is saved as false, so both lists keep the same indexes; one added
        // during the write has no saved state and is left alone.
        for (const QPointer<QWidget> &control : std::as_const(m_controls)) {
            m_wasEnabled.append(control && control->isEnabled());
            if (control)
                control->setEnabled(false);
        }
    } else {
        for (qsizetype i = 0; i < m_controls.size() && i < m_wasEnabled.size(); ++i) {
            if (m_controls[i])
                m_controls[i]->setEnabled(m_wasEnabled[i]);
        }
    }
    Q_EMIT busyChanged(busy);
}

void WriteGuard::showFailure(QWidget *context, std::exception_ptr error)
{
    ui::showTransientMessage(context, errorLine(error), ui::MessageKind::Error);
}

QCoro::Task<bool> WriteGuard::run(std::function<QCoro::Task<void>()> write)
{
    if (m_busy)
        co_return false;
    // The guard can be destroyed while write() is suspended, so after the await its members are
    // reached through this pointer.
    const QPointer<WriteGuard> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await write();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return !failure;
    self->setBusy(false);
    if (failure && self->m_owner)
        showFailure(self->m_owner, failure);
    co_return !failure;
}
