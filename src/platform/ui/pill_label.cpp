#include "platform/ui/pill_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace ui {

namespace {

// Paints the pill behind the label it watches, before the label paints its text.
class PillBackground : public QObject
{
public:
    explicit PillBackground(QLabel *label) : QObject(label), m_label(label) { label->installEventFilter(this); }

    void setFill(const QColor &fill)
    {
        if (fill == m_fill)
            return;
        m_fill = fill;
        m_label->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint) {
            QPainter painter(m_label);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_fill);
            const QRectF box = m_label->rect();
            const qreal radius = box.height() / 2;
            painter.drawRoundedRect(box, radius, radius);
        }
        return false;
    }

private:
    QLabel *m_label;
    QColor m_fill;
};

} // namespace

void showAsPill(QLabel *label, const QColor &text, const QColor &fill, int height)
{
    label->setFixedHeight(height);
    // The room the style sheet it replaces gave: its padding of height / 2 + 2 on either side,
    // and 3 more that QLabel's indent adds to a label styled with a sheet.
    const int side = height / 2 + 5;
    label->setContentsMargins(side, 0, side, 0);
    QPalette palette = label->palette();
    if (palette.color(QPalette::WindowText) != text) {
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
    label->setForegroundRole(QPalette::WindowText);
    auto *background = label->findChild<PillBackground *>(QString(), Qt::FindDirectChildrenOnly);
    if (!background)
        background = new PillBackground(label);
    background->setFill(fill);
}

} // namespace ui
