#include "platform/ui/card.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace ui {

namespace {

constexpr int kBlur = 4; // box radius; three passes make it gaussian-like
constexpr int kOffsetY = 2;
constexpr int kShadowAlpha = 26; // about 10 % black at the panel's edge

// Blurs an 8-bit alpha image in place with repeated box filters.
void blur(QImage &alpha, int radius)
{
    const int w = alpha.width();
    const int h = alpha.height();
    // One detach, then raw rows: scanLine() checks for sharing on every call.
    uchar *const bits = alpha.bits();
    const qsizetype stride = alpha.bytesPerLine();
    std::vector<int> line(std::max(w, h));
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            uchar *row = bits + y * stride;
            for (int x = 0; x < w; ++x)
                line[x] = row[x];
            int sum = 0;
            for (int x = -radius; x <= radius; ++x)
                sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = uchar(sum / (2 * radius + 1));
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            uchar *column = bits + x;
            for (int y = 0; y < h; ++y)
                line[y] = column[y * stride];
            int sum = 0;
            for (int y = -radius; y <= radius; ++y)
                sum += line[std::clamp(y, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                column[y * stride] = uchar(sum / (2 * radius + 1));
                sum += line[std::min(y + radius + 1, h - 1)] - line[std::max(y - radius, 0)];
            }
        }
    }
}

} // namespace

Card::Card(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("card"));
    setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
}

void Card::setRadius(qreal radius)
{
    m_radius = radius;
    m_shadow = QImage();
    update();
}

void Card::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void Card::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

QRect Card::panelRect() const
{
    return rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void Card::resizeEvent(QResizeEvent *event)
{
    m_shadow = QImage();
    QWidget::resizeEvent(event);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    if (panel.isEmpty())
        return;
    if (m_shadow.isNull() || m_shadow.size() != size()) {
        QImage alpha(size(), QImage::Format_Alpha8);
        alpha.fill(0);
        {
            QPainter shape(&alpha);
            shape.setRenderHint(QPainter::Antialiasing);
            shape.setPen(Qt::NoPen);
            shape.setBrush(QColor(0, 0, 0, kShadowAlpha));
            shape.drawRoundedRect(panel.translated(0, kOffsetY), m_radius, m_radius);
        }
        blur(alpha, kBlur);
        m_shadow = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        m_shadow.fill(Qt::black);
        QPainter mask(&m_shadow);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawImage(0, 0, alpha);
    }
    painter.drawImage(0, 0, m_shadow);
    QPainterPath shape;
    shape.addRoundedRect(panel, m_radius, m_radius);
    painter.fillPath(shape, m_fill);
    if (m_border.isValid()) {
        painter.setPen(QPen(m_border, 1));
        painter.drawPath(shape);
    }
}

} // namespace ui
