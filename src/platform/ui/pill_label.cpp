#include "platform/ui/pill_label.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"

#include <QLabel>
#include <QPalette>

namespace ui {

QLabel *pillLabel(const QString &objectName, const QFont &font, QRgb textColor, QRgb fillColor, QWidget *parent,
                  int radius)
{
    QLabel *label = plainLabel(objectName, font, textColor, parent);
    // The room these pills first had from a style sheet: its padding of 3 by 9, and about 3 more
    // on either side for the text's indent.
    label->setContentsMargins(12, 3, 12, 3);
    label->setAlignment(Qt::AlignCenter);
    showRoundedFill(label, QColor::fromRgba(fillColor), radius);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

void showAsPill(QLabel *label, const QColor &text, const QColor &fill, int height)
{
    label->setFixedHeight(height);
    // The room of the appointment rows' pills as they were first drawn: height / 2 + 2 on
    // either side, and 3 more for the text's indent.
    const int side = height / 2 + 5;
    label->setContentsMargins(side, 0, side, 0);
    // A new palette repaints the label even when unchanged: rows refresh often.
    if (label->palette().color(QPalette::WindowText) != text || label->foregroundRole() != QPalette::WindowText)
        setTextColor(label, text);
    showRoundedFill(label, fill, height / 2.0);
}

} // namespace ui
