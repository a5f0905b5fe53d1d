/*
 * Turns mouse events of the watched widgets into scroll bar movement. A left press records where
 * the pointer and the bar stood, moves past the drag distance set the bar from that record, and
 * the release ends the drag. Events go on to the widget until a drag starts.
 */
#include "platform/ui/drag_scroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

DragScroll::DragScroll(QScrollBar *bar, QObject *parent) : QObject(parent), m_bar(bar) {}

void DragScroll::watch(QWidget *widget)
{
    if (widget)
        widget->installEventFilter(this);
}

bool DragScroll::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && m_bar) {
            m_pressed = true;
            m_dragging = false;
            // Global coordinates, because the content moves under the pointer while it scrolls and
            // each watched widget has its own origin.
            m_pressAt = mouse->globalPosition().toPoint();
            m_startValue = m_bar->value();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(mouse->buttons() & Qt::LeftButton) || !m_bar)
            break;
        const int dx = mouse->globalPosition().toPoint().x() - m_pressAt.x();
        // The distance only decides the start: once dragging, moving back close to the press still
        // scrolls.
        if (!m_dragging && std::abs(dx) < QApplication::startDragDistance())
            break;
        m_dragging = true;
        // The content follows the pointer; a right-to-left bar counts from the other edge.
        const bool rightToLeft = m_bar->layoutDirection() == Qt::RightToLeft;
        // Counted from the press, not the last move. Pressed at x 300 with the bar at 100, a move
        // to 260 gives dx -40 and the value 140, or 60 right-to-left.
        m_bar->setValue(m_startValue + (rightToLeft ? dx : -dx));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const bool dragged = m_dragging;
        m_pressed = false;
        m_dragging = false;
        if (dragged)
            return true;
        break;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
