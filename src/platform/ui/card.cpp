#include "platform/ui/card.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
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

void Card::setShadowVisible(bool visible)
{
    m_shadowVisible = visible;
    update();
}

QRect Card::panelRect() const
{
    return rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

QImage Card::shadowTile(qreal radius)
{
    // The corners and edges of the shadow of any panel of this radius: the blurred shape of a
    // panel just large enough for its middle row and column to lie in the flat inside.
    static QHash<int, QImage> tiles;
    const int key = int(std::lround(radius * 4));
    const auto found = tiles.constFind(key);
    if (found != tiles.constEnd())
        return *found;
    const int border = shadowBorder(radius);
    const QSize size(2 * border + 1, 2 * border + 1);
    QImage alpha(size, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter shape(&alpha);
        shape.setRenderHint(QPainter::Antialiasing);
        shape.setPen(Qt::NoPen);
        shape.setBrush(QColor(0, 0, 0, kShadowAlpha));
        const QRectF panel =
            QRectF(QPointF(0, 0), QSizeF(size)).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
        shape.drawRoundedRect(panel.translated(0, kOffsetY), radius, radius);
    }
    blur(alpha, kBlur);
    QImage tile(size, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::black);
    QPainter mask(&tile);
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    mask.drawImage(0, 0, alpha);
    mask.end();
    tiles.insert(key, tile);
    return tile;
}

int Card::shadowBorder(qreal radius)
{
    return kShadowMargin + int(std::ceil(radius)) + 3 * kBlur + kOffsetY + 1;
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    if (panel.isEmpty())
        return;
    if (m_shadowVisible) {
        // Nine slices of one small tile: the cost of the shadow does not grow with the card.
        const QImage tile = shadowTile(m_radius);
        const int border = shadowBorder(m_radius);
        const int w = width();
        const int h = height();
        const int left = qMin(border, w / 2);
        const int right = qMin(border, w - left);
        const int top = qMin(border, h / 2);
        const int bottom = qMin(border, h - top);
        const int tileSide = tile.width();
        const int xs[] = {0, left, w - right, w};
        const int ys[] = {0, top, h - bottom, h};
        const int sxs[] = {0, left, tileSide - right, tileSide};
        const int sys[] = {0, top, tileSide - bottom, tileSide};
        // The middle slice lies inside the panel, clear of its rounded corners: an opaque fill
        // covers it whole, and stretching it over the card would be most of the shadow's cost.
        const bool middleCovered =
            m_fill.alpha() == 255 && left == border && right == border && top == border && bottom == border;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1 && middleCovered)
                    continue;
                const QRect target(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
                const QRect source(QPoint(sxs[column], sys[row]), QPoint(sxs[column + 1] - 1, sys[row + 1] - 1));
                if (!target.isEmpty() && !source.isEmpty())
                    painter.drawImage(target, tile, source);
            }
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(panel, m_radius, m_radius);
    painter.fillPath(shape, m_fill);
    if (m_border.isValid()) {
        painter.setPen(QPen(m_border, 1));
        painter.drawPath(shape);
    }
}

} // namespace ui
