/*
 * Measures and draws text whose reading direction may differ from that of the window around it.
 * The side the text sits on comes from the layout's direction, while the order of its characters
 * comes from the text itself. Measuring and drawing wrapped text go through the same line layout,
 * so with the same font and width they break at the same places.
 */
#include "widgets/text_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace {

// Lays `text` out in lines of `width`; the height it takes.
qreal layOut(QTextLayout &layout, int width)
{
    // Starts from the layout's own option so that an alignment and direction set by the caller
    // survive.
    QTextOption option = layout.textOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Leading goes between lines, not after the last: three lines of 16 with a leading of 2 take
    // 54 - 2 = 52.
    const qreal leading = QFontMetricsF(layout.font()).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height() + leading;
    }
    layout.endLayout();
    return height - leading;
}

QString withLineBreaks(QString text)
{
    // QTextLayout starts a new line at a line separator, not at '\n'.
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

void drawPlainText(QPainter &painter, const QRect &box, Qt::Alignment alignment, Qt::LayoutDirection direction,
                   const QString &text, int flags)
{
    // The side is already mirrored here; AlignAbsolute keeps drawText from mirroring it again for
    // right-to-left text.
    const Qt::Alignment placed = QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute;
    QString shown = text;
    if (flags & Qt::TextSingleLine)
        shown = QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, box.width());
    painter.save();
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(box, int(placed) | flags, shown);
    painter.restore();
}

QSize wrappedTextSize(const QFont &font, int width, const QString &text)
{
    QTextLayout layout(withLineBreaks(text), font);
    const qreal height = layOut(layout, width);
    qreal widest = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        widest = qMax(widest, layout.lineAt(i).naturalTextWidth());
    // Rounds up so that a width of 40.2 gets 41 pixels and the last glyph still fits.
    return QSize(int(std::ceil(widest)), int(std::ceil(qMax<qreal>(height, 0))));
}

void drawWrappedText(QPainter &painter, const QRect &box, Qt::Alignment alignment, Qt::LayoutDirection direction,
                     const QString &text)
{
    QTextLayout layout(withLineBreaks(text), painter.font());
    QTextOption option;
    // Vertical flags are masked off: the lines start at the top of the box.
    option.setAlignment(QStyle::visualAlignment(direction, alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // Must come before layOut, which reads this option back and adds the wrap mode.
    layout.setTextOption(option);
    layOut(layout, box.width());
    layout.draw(&painter, box.topLeft());
}
