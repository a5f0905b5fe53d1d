/*
 * Covers the host widget with a barrier and keeps mouse, wheel, Tab and Escape input from what
 * lies beneath. Escape, a barrier click or a caller ends it through finish(), which records the
 * value, signals the waiting coroutine, returns the focus and schedules deletion. Destruction
 * without finish() signals an empty result instead. m_finished makes sure that only one of these
 * reports an outcome.
 */
#include "platform/ui/modal_overlay.h"

#include "platform/ui/modal_completion.h"
#include "platform/ui/overlay_host.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

namespace {

const QColor kBarrier(0, 0, 0, 138);

} // namespace

// The focus widget is noted here, before setFocus() below takes the focus away from it.
ModalOverlay::ModalOverlay(QWidget *context)
    : QWidget(overlayHost(context)), m_host(parentWidget()), m_previousFocus(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("modalOverlay"));
    setAttribute(Qt::WA_NoMousePropagation);
    // Lets the overlay hold the focus, so that Escape works with no panel or a panel without
    // fields, but keeps it out of the Tab order.
    setFocusPolicy(Qt::ClickFocus);
    if (m_host) {
        m_host->installEventFilter(this);
        setGeometry(m_host->rect());
    }
    show();
    raise();
    // A transient message stays readable above any dialog.
    if (m_host) {
        if (QWidget *message =
                m_host->findChild<QWidget *>(QStringLiteral("transientMessage"), Qt::FindDirectChildrenOnly))
            message->raise();
    }
    setFocus(Qt::PopupFocusReason);
}

ModalOverlay::~ModalOverlay()
{
    if (!m_finished)
        complete(false, QVariant());
}

void ModalOverlay::setPanel(QWidget *panel)
{
    if (m_panel == panel)
        return;
    // The former panel is deleted at once, so setPanel() must not be called from that panel's own
    // event handlers.
    delete m_panel;
    m_panel = panel;
    if (panel) {
        panel->setParent(this);
        panel->show();
    }
    layoutPanel();
}

void ModalOverlay::finish(std::optional<QVariant> value)
{
    if (m_finished)
        return;
    m_finished = true;
    // Kept for a result() call that comes after the end.
    m_value = value;
    complete(value.has_value(), value.value_or(QVariant()));
    hide();
    // After hide(), because hiding a focused widget makes Qt move the focus by itself.
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    // finish() is often called from the overlay's own event handlers, which must still return to a
    // live object.
    deleteLater();
}

void ModalOverlay::complete(bool hasValue, const QVariant &value)
{
    // The awaiting side connects with a queued connection: emitting here never resumes it
    // in the middle of this call.
    if (m_completion)
        Q_EMIT m_completion->completed(hasValue, value);
}

QCoro::Task<std::optional<QVariant>> ModalOverlay::result()
{
    if (m_finished)
        co_return m_value;
    ModalCompletion completion;
    // Points into the coroutine's frame; being a QPointer, it turns null if that frame goes first.
    // A second waiting call would replace it, and the first would not be told.
    m_completion = &completion;
    // Only locals are touched after this point: the overlay may be gone when it resumes.
    const auto [hasValue, value] = co_await qCoro(&completion, &ModalCompletion::completed);
    if (!hasValue)
        co_return std::nullopt;
    co_return value;
}

ModalOverlay *ModalOverlay::of(const QWidget *widget)
{
    // The search starts at the parent, so an overlay passed in does not find itself.
    for (QObject *object = widget ? widget->parent() : nullptr; object; object = object->parent()) {
        if (auto *overlay = qobject_cast<ModalOverlay *>(object))
            return overlay;
    }
    return nullptr;
}

bool ModalOverlay::event(QEvent *event)
{
    // Qt sends LayoutRequest to the parent when the panel's size hint changes, which recentres a
    // panel that grows or shrinks.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        layoutPanel();
    return QWidget::event(event);
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBarrier);
}

bool ModalOverlay::isOnBarrier(const QPoint &position) const
{
    return !m_panel || !m_panel->geometry().contains(position);
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    m_pressOnBarrier = event->button() == Qt::LeftButton && isOnBarrier(event->position().toPoint());
    event->accept();
}

void ModalOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Press and release must both be on the barrier: selecting text in the panel and letting go
    // outside does not close it.
    const bool close = m_dismissible && m_pressOnBarrier && event->button() == Qt::LeftButton
        && isOnBarrier(event->position().toPoint());
    m_pressOnBarrier = false;
    if (close)
        finish();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    // Escape reaches here only when no child took it: an open list (a popup window of its own)
    // closes itself first, and the dialog stays.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Taken even when not dismissible, so that Escape does not reach the widgets underneath.
        event->accept();
        if (m_dismissible)
            finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalOverlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab cycles through the panel only: what lies under the barrier is out of reach.
    QWidget *start = QApplication::focusWidget();
    // Child widgets pass Tab requests up to their parent, which brings them here. With the focus
    // elsewhere, the walk starts from the overlay itself.
    if (!start || (start != this && !isAncestorOf(start)))
        start = this;
    QWidget *candidate = start;
    // The focus chain is a ring through the whole window; the walk skips outsiders and stops back
    // at the start, with the count as an upper bound.
    for (int guard = 0; guard < 10000; ++guard) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == start)
            break;
        if (isAncestorOf(candidate) && candidate->isVisibleTo(this) && candidate->isEnabled()
            && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // True even with no candidate, so that the focus stays where it is.
    return true;
}

void ModalOverlay::layoutPanel()
{
    if (!m_panel)
        return;
    // A hint of 1000 by 300 in an 800 by 600 overlay gives 800 by 300. The last step turns the
    // invalid hint of a panel without a layout, -1 by -1, into zero.
    const QSize size = m_panel->sizeHint().boundedTo(this->size()).expandedTo(QSize(0, 0));
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(rect().center());
    m_panel->setGeometry(geometry);
}

} // namespace ui
