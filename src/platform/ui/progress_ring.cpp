/*
 * Draws a turning arc whose angle and length are worked out afresh from the shared clock at each
 * paint, so no animation state is stored. Show and hide events start and stop a timer whose ticks
 * do nothing but ask for a repaint. A late or dropped tick therefore makes the motion coarser but
 * not slower.
 */
#include "platform/ui/progress_ring.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <numbers>

namespace ui {

namespace {

// One clock for every ring: a ring that takes another's place (the next gate's progress page)
// goes on turning from where that one was.
qint64 elapsedMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

ProgressRing::ProgressRing(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressRing"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProgressRing::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ProgressRing::setDiameter(int diameter)
{
    m_diameter = diameter;
    // The fixed size policy makes layouts follow sizeHint(), so they must be told that it changed.
    // Painting fits the widget's actual size instead.
    updateGeometry();
    update();
}

void ProgressRing::setStrokeWidth(qreal width)
{
    m_strokeWidth = width;
    update();
}

QSize ProgressRing::sizeHint() const
{
    return {m_diameter, m_diameter};
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    const double seconds = elapsedMs() / 1000.0;
    // The arc turns steadily while its length breathes between a sliver and three quarters.
    const double rotation = std::fmod(seconds * 300.0, 360.0);
    const double phase = std::fmod(seconds / 1.4, 1.0);
    // The cosine eases the length between 20 and 270 degrees over 1.4 seconds: phase 0 gives 20,
    // 0.25 gives 145 and 0.5 gives 270.
    const double span = 20.0 + 250.0 * (0.5 - 0.5 * std::cos(phase * 2.0 * std::numbers::pi));
    const double growthOffset = phase < 0.5 ? 0.0 : (span - 20.0);

    const int side = qMin(width(), height());
    QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // A pen straddles its path, so half its width is taken off each side: a side of 36 with a
    // stroke of 4 leaves a box of 32.
    box.adjust(m_strokeWidth / 2, m_strokeWidth / 2, -m_strokeWidth / 2, -m_strokeWidth / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color.isValid() ? m_color : palette().color(QPalette::Highlight), m_strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    const double start = 90.0 - rotation - growthOffset;
    // drawArc() counts in sixteenths of a degree, and a negative span runs clockwise.
    painter.drawArc(box, qRound(start * 16), qRound(-span * 16));
}

void ProgressRing::showEvent(QShowEvent *event)
{
    m_timer.start(16, this);
    QWidget::showEvent(event);
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ProgressRing::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer.timerId())
        update();
    else
        QWidget::timerEvent(event);
}

} // namespace ui
