/*
 * Draws a track and, over it, a filled part whose width follows the stored ratio; setFill() stores
 * ratio and colour and requests the repaint.
 */
#include "widgets/ratio_bar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

RatioBar::RatioBar(QWidget *parent, int thickness) : QWidget(parent)
{
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RatioBar::setFill(double ratio, const QColor &color)
{
    // NaN and infinities, such as from a division by zero, count as empty.
    m_ratio = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0;
    m_color = color;
    update();
}

void RatioBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(QColor::fromRgba(kTrack));
    painter.drawRoundedRect(track, radius, radius);
    if (m_ratio <= 0)
        return;
    QRectF filled = track;
    // Never narrower than the bar is high, so the round ends keep their shape: 1 % of 200 pixels
    // at height 8 gives 8, not 2.
    filled.setWidth(std::max(track.width() * m_ratio, track.height()));
    if (layoutDirection() == Qt::RightToLeft)
        filled.moveRight(track.right());
    painter.setBrush(m_color);
    painter.drawRoundedRect(filled, radius, radius);
}
