/*
 * Builds a label whose padded, rounded background comes from a style sheet, with the fill's alpha
 * passed on so that translucent fills work.
 */
#include "widgets/pill_label.h"

#include "platform/ui/plain_label.h"

#include <QLabel>

QLabel *pillLabel(const QString &objectName, const QFont &font, QRgb textColor, QRgb fillColor, QWidget *parent,
                  int radius)
{
    QLabel *label = ui::plainLabel(objectName, font, textColor, parent);
    const QColor fill = QColor::fromRgba(fillColor);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,%4); border-radius: %5px;"
                                        " padding: 3px 9px; }")
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha())
                             .arg(radius));
    // Holds the pill at the size of its text and padding; a layout with spare room would otherwise
    // stretch it.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}
