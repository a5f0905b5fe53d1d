#include "widgets/text_painting.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

void drawPlainText(QPainter &painter, const QRect &box, Qt::Alignment alignment, Qt::LayoutDirection direction,
                   const QString &text, int flags)
{
    const Qt::Alignment placed = QStyle::visualAlignment(direction, alignment) | Qt::AlignAbsolute;
    QString shown = text;
    if (flags & Qt::TextSingleLine)
        shown = QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, box.width());
    painter.save();
    painter.setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter.drawText(box, int(placed) | flags, shown);
    painter.restore();
}
