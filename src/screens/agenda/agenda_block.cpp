#include "screens/agenda/agenda_block.h"

#include "screens/agenda/agenda_geometry.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kMuted = 0xFF475569;
constexpr int kBorderWidth = 3;
constexpr int kPadding = 6;
constexpr int kTextTop = 4;
constexpr qreal kRadius = 6;
// Rows at the top and at the bottom that the rounded corners reach.
constexpr int kCornerRows = 6;
// Lines laid out, kept for the next paint of any block; dropped all at once past this many.
constexpr qsizetype kMaxLaidOutLines = 4096;
// A line as wide as its text: the largest width a text line takes.
constexpr qreal kUnboundedWidth = qreal(INT_MAX / 256);
constexpr qsizetype kMaxCornerBands = 64;

enum LineRole { TimeLine, ClientLine, ServiceLine, kLineRoles };

struct LineKey
{
    int role;
    int width;
    Qt::LayoutDirection direction;
    QString text;

    bool operator==(const LineKey &other) const = default;
};

size_t qHash(const LineKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.role, key.width, int(key.direction), key.text);
}

// One line shaped: its glyphs placed from the line's top left corner, and its width.
struct LaidOutLine
{
    QList<QGlyphRun> runs;
    qreal width = 0;
};

struct CornerKey
{
    int width;
    QRgb color;
    QRgb fill;
    bool rightToLeft;
    int ratio;

    bool operator==(const CornerKey &other) const = default;
};

size_t qHash(const CornerKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.color, key.fill, key.rightToLeft, key.ratio);
}

// The fonts of the three lines, their heights and the lines laid out with them. Released
// with the application, before the fonts it owns are.
struct LineCache
{
    std::array<QFont, kLineRoles> font;
    std::array<int, kLineRoles> height{};
    QHash<LineKey, LaidOutLine> lines;
    // The corner bands of the blocks of one width and colours, see paintCorners().
    QHash<CornerKey, QImage> corners;
};

LineCache *&lineCacheSlot()
{
    static LineCache *cache = nullptr;
    return cache;
}

// The fonts name the same families in every language (Arabic glyphs come from the family
// that follows), so they are made once, with the cache.
LineCache &lineCache()
{
    LineCache *&cache = lineCacheSlot();
    if (!cache) {
        cache = new LineCache;
        qAddPostRoutine([] { delete std::exchange(lineCacheSlot(), nullptr); });
        cache->font = {AppFonts::text(11, QFont::Medium), AppFonts::text(12, QFont::Bold), AppFonts::text(11)};
        for (int role = 0; role < kLineRoles; ++role)
            cache->height[role] = QFontMetrics(cache->font[role]).height();
    }
    return *cache;
}

// The line shaped once. The layout keeps its shaping, so that reading its glyphs does not
// shape it again.
LaidOutLine shaped(const QString &text, const QFont &font, const QTextOption &option)
{
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(kUnboundedWidth);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return {line.glyphRuns(), layout.boundingRect().width()};
}

// One line of a block, elided to `width`, shaped once for every block that shows it. The
// time reads left to right in every language, so that "start - end" keeps its order.
const LaidOutLine &layOut(LineCache &cache, LineRole role, const QString &text, int width,
                          Qt::LayoutDirection direction)
{
    LineKey key{role, width, direction, text};
    const auto found = cache.lines.constFind(key);
    if (found != cache.lines.constEnd())
        return *found;
    if (cache.lines.size() >= kMaxLaidOutLines)
        cache.lines.clear();
    const QFont &font = cache.font[role];
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(role == TimeLine ? Qt::LeftToRight : direction);
    option.setWrapMode(QTextOption::NoWrap);
    LaidOutLine line = shaped(text, font, option);
    if (line.width > width)
        line = shaped(QFontMetrics(font).elidedText(text, Qt::ElideRight, width), font, option);
    return *cache.lines.insert(std::move(key), std::move(line));
}

QColor tinted(const QColor &color)
{
    constexpr float kTint = 0.45f;
    return QColor::fromRgbF(1 - kTint + kTint * color.redF(), 1 - kTint + kTint * color.greenF(),
                            1 - kTint + kTint * color.blueF());
}

// The rounded box in `color` with its tinted body over all of it but the leading edge, as a
// block the size of `box` has it, drawn only over `rows`. No rounded clip: a day of many
// blocks would pay for one per block.
void drawCorners(QPainter &painter, const QRect &box, const QRect &rows, const QColor &color, const QColor &fill,
                 bool rightToLeft)
{
    painter.save();
    painter.setClipRect(rows, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QRectF outer(box);
    painter.drawRoundedRect(outer, kRadius, kRadius);
    const QRectF body = rightToLeft ? outer.adjusted(0, 0, -kBorderWidth, 0) : outer.adjusted(kBorderWidth, 0, 0, 0);
    painter.setBrush(fill);
    painter.drawRoundedRect(body, kRadius, kRadius);
    // Square where the body meets the edge.
    const QRectF seam = rightToLeft ? QRectF(body.right() - kRadius, body.top(), kRadius, body.height())
                                    : QRectF(body.left(), body.top(), kRadius, body.height());
    painter.fillRect(seam, fill);
    painter.restore();
}

// The rows [top, top + count) of the corner bands, `box` being the box of both bands (the
// top ones in its first kCornerRows rows, the bottom ones in the next). On whole device
// pixels they are copied from the bands drawn once for blocks of that width and colours.
void paintCorners(QPainter &painter, LineCache &cache, const QRect &box, int top, int count, const QColor &color,
                  const QColor &fill, bool rightToLeft)
{
    if (count <= 0)
        return;
    const QRect rows(box.left(), top, box.width(), count);
    const QTransform &transform = painter.transform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const bool wholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx())
        && transform.dy() == std::round(transform.dy()) && ratio == std::round(ratio);
    if (!wholePixels) {
        drawCorners(painter, box, rows, color, fill, rightToLeft);
        return;
    }
    const CornerKey key{box.width(), color.rgba(), fill.rgba(), rightToLeft, int(ratio)};
    auto found = cache.corners.constFind(key);
    if (found == cache.corners.constEnd()) {
        if (cache.corners.size() >= kMaxCornerBands)
            cache.corners.clear();
        QImage bands(QSize(box.width(), box.height()) * key.ratio, QImage::Format_ARGB32_Premultiplied);
        bands.setDevicePixelRatio(key.ratio);
        bands.fill(Qt::transparent);
        QPainter onBands(&bands);
        const QRect own(QPoint(0, 0), box.size());
        drawCorners(onBands, own, own, color, fill, rightToLeft);
        onBands.end();
        found = cache.corners.insert(key, bands);
    }
    const int from = top - box.top();
    painter.drawImage(QRectF(rows), *found, QRectF(0, from * key.ratio, box.width() * key.ratio, count * key.ratio));
}

} // namespace

AgendaBlock::AgendaBlock(const AppointmentModel &appointment, int column, const QColor &color)
    : m_appointment(&appointment), m_column(column), m_color(color)
{}

// Made when asked: of a busy day's blocks only those on screen are drawn.
QString AgendaBlock::timeText() const
{
    return AgendaGeometry::timeRangeText(m_appointment->dateTime, m_appointment->durationMinutes);
}

QString AgendaBlock::clientText() const
{
    return m_appointment->clientName ? *m_appointment->clientName
                                     : translate("common_client", QStringLiteral("Client"));
}

QString AgendaBlock::accessibleName() const
{
    return timeText() + QLatin1Char(' ') + clientText() + QLatin1Char(' ') + m_appointment->serviceName;
}

void AgendaBlock::paint(QPainter &painter, Qt::LayoutDirection direction, bool highlighted,
                        std::span<const Span> covered, const QRect &exposed) const
{
    LineCache &cache = lineCache();
    const int top = m_geometry.top();
    const int bottom = top + m_geometry.height();
    const bool rightToLeft = direction == Qt::RightToLeft;
    QColor fill = tinted(m_color);
    if (highlighted)
        fill = fill.darker(106);

    // The box is drawn only over the rows that show. Between the rounded corners a row is
    // two plain runs, the coloured leading edge and the body; each corner band is drawn as
    // the rounded box of that band's height would be.
    const int edgeLeft = rightToLeft ? m_geometry.right() + 1 - kBorderWidth : m_geometry.left();
    const int bodyLeft = rightToLeft ? m_geometry.left() : m_geometry.left() + kBorderWidth;
    const int bodyWidth = m_geometry.width() - kBorderWidth;
    const int middleTop = top + kCornerRows;
    const int middleBottom = bottom - kCornerRows;
    int from = top;
    auto drawRows = [&](int rowsTop, int rowsBottom) {
        const int plainTop = std::max(rowsTop, middleTop);
        const int plainBottom = std::min(rowsBottom, middleBottom);
        if (plainTop < plainBottom) {
            painter.fillRect(QRect(edgeLeft, plainTop, kBorderWidth, plainBottom - plainTop), m_color);
            painter.fillRect(QRect(bodyLeft, plainTop, bodyWidth, plainBottom - plainTop), fill);
        }
        const QRect topBands(m_geometry.left(), top, m_geometry.width(), 2 * kCornerRows);
        paintCorners(painter, cache, topBands, rowsTop, std::min(rowsBottom, middleTop) - rowsTop, m_color, fill,
                     rightToLeft);
        const QRect bottomBands(m_geometry.left(), bottom - 2 * kCornerRows, m_geometry.width(), 2 * kCornerRows);
        const int cornersTop = std::max(rowsTop, middleBottom);
        paintCorners(painter, cache, bottomBands, cornersTop, rowsBottom - cornersTop, m_color, fill, rightToLeft);
    };
    for (const Span &span : covered) {
        if (from < span.top)
            drawRows(from, std::min(span.top, bottom));
        from = std::max(from, span.bottom);
    }
    if (from < bottom)
        drawRows(from, bottom);

    // Three lines from the top, cut off by the block's edge; a line lying entirely in a
    // covered span is not drawn, nor one that even its glyphs reaching past its box (accents,
    // descenders) would keep off the exposed rows.
    const int textWidth = std::max(0, m_geometry.width() - kBorderWidth - 2 * kPadding);
    const int textLeft = rightToLeft ? m_geometry.left() + kPadding : m_geometry.left() + kBorderWidth + kPadding;
    int y = top + kTextTop;
    bool clipped = false;
    auto drawLine = [&](LineRole role, const QString &text, QRgb color) {
        const int lineTop = y;
        const int lineBottom = std::min(bottom, lineTop + cache.height[role]);
        y += cache.height[role];
        const bool hidden = std::any_of(covered.begin(), covered.end(), [&](const Span &span) {
            return span.top <= lineTop && lineBottom <= span.bottom;
        });
        const int reach = cache.height[role] / 2;
        const bool offScreen = lineBottom + reach <= exposed.top() || lineTop - reach > exposed.bottom();
        if (lineTop >= lineBottom || hidden || offScreen)
            return;
        if (!clipped) {
            painter.save();
            painter.setClipRect(m_geometry, Qt::IntersectClip);
            clipped = true;
        }
        const LaidOutLine &shown = layOut(cache, role, text, textWidth, direction);
        const QPointF at(rightToLeft ? textLeft + textWidth - shown.width : textLeft, lineTop);
        painter.setPen(QColor::fromRgba(color));
        for (const QGlyphRun &run : shown.runs)
            painter.drawGlyphRun(at, run);
    };
    drawLine(TimeLine, timeText(), kMuted);
    drawLine(ClientLine, clientText(), kText);
    drawLine(ServiceLine, m_appointment->serviceName, kMuted);
    if (clipped)
        painter.restore();
}
