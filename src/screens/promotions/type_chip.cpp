/*
 * Paints a checkable button by hand, with colours that follow the checked and focus states, while
 * QAbstractButton handles the clicks and keys.
 */
#include "screens/promotions/type_chip.h"

#include "theme/app_fonts.h"

#include <QPainter>
#include <QPainterPath>

TypeChip::TypeChip(const QString &objectName, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(objectName);
    setCheckable(true);
    // A click changes this chip alone; a choice of one among several has to be enforced by whoever
    // holds the chips.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(AppFonts::text(13, QFont::DemiBold));
}

QSize TypeChip::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 24, 40};
}

void TypeChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the one-pixel border falls on whole pixels: a 100 by 40 chip
    // gets a box from 0.5 to 99.5 across.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    if (isChecked()) {
        painter.fillPath(shape, QColor(0xFF446838));
        painter.setPen(Qt::white);
    } else {
        painter.fillPath(shape, QColor(0xFFF8FAFC));
        painter.setPen(QPen(QColor(0xFFE2E8F0), 1));
        painter.drawPath(shape);
        painter.setPen(QColor(0xFF64748B));
    }
    if (hasFocus()) {
        QPen focus(QColor(0xFF446838), 2);
        painter.setPen(focus);
        painter.drawPath(shape);
        // The focus ring replaced the pen, and the text below is drawn with whatever pen is
        // current.
        painter.setPen(isChecked() ? Qt::white : QColor(0xFF64748B));
    }
    painter.setFont(font());
    // The 12 taken from the width are the two margins of 6: a chip 100 wide elides its text at 88.
    painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, width() - 12));
}
