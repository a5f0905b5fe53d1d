#include "platform/ui/plain_label.h"

#include "platform/ui/elided_label.h"

#include <QLabel>
#include <QPalette>

namespace ui {

namespace {

template<typename Label>
Label *styled(Label *label, const QString &objectName, const QFont &font, QRgb color)
{
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    // Inside a button a label would otherwise take the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace

QLabel *plainLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    return styled(new QLabel(parent), objectName, font, color);
}

ElidedLabel *elidedLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    return styled(new ElidedLabel(parent), objectName, font, color);
}

} // namespace ui
