#include "platform/ui/plain_label.h"

#include <QLabel>
#include <QPalette>

namespace ui {

QLabel *plainLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    return label;
}

} // namespace ui
