#include "platform/ui/rounded_fill.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace ui {

namespace {

// Paints the fill behind the widget it watches, before the widget paints.
class RoundedFill : public QObject
{
public:
    explicit RoundedFill(QWidget *widget) : QObject(widget), m_widget(widget) { widget->installEventFilter(this); }

    void set(const QColor &fill, qreal radius)
    {
        if (fill == m_fill && radius == m_radius)
            return;
        m_fill = fill;
        m_radius = radius;
        m_widget->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint) {
            QPainter painter(m_widget);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_fill);
            painter.drawRoundedRect(QRectF(m_widget->rect()), m_radius, m_radius);
        }
        return false;
    }

private:
    QWidget *m_widget;
    QColor m_fill;
    qreal m_radius = 0;
};

} // namespace

void showRoundedFill(QWidget *widget, const QColor &fill, qreal radius)
{
    // Not findChild(): without a meta-object of its own, it would take any child for the fill.
    RoundedFill *painted = nullptr;
    for (QObject *child : widget->children()) {
        if ((painted = dynamic_cast<RoundedFill *>(child)))
            break;
    }
    if (!painted)
        painted = new RoundedFill(widget);
    painted->set(fill, radius);
}

} // namespace ui
