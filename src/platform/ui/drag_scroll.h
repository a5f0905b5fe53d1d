#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QScrollBar>

class QWidget;

namespace ui {

// Scrolls a horizontal bar when the left button drags across the watched widgets. A press and
// release that moves less than the platform's drag distance stays a click for the widget under
// it; once a drag has begun, its moves and its release are kept from that widget.
class DragScroll : public QObject
{
    Q_OBJECT
public:
    explicit DragScroll(QScrollBar *bar, QObject *parent = nullptr);

    // Also watch `widget` (a viewport, its content, the children that take presses).
    void watch(QWidget *widget);
    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QScrollBar> m_bar;
    QPoint m_pressAt;
    int m_startValue = 0;
    bool m_pressed = false;
    bool m_dragging = false;
};

} // namespace ui
