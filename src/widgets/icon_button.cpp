/*
 * Creates a flat tool button of fixed size around a tinted icon and gives it its names and the
 * property that style rules can match.
 */
#include "widgets/icon_button.h"

#include "theme/material_icon.h"

#include <QToolButton>

QToolButton *iconButton(const QString &objectName, const QString &icon, QRgb color, const QString &label,
                        QWidget *parent)
{
    constexpr int kIconSize = 20;
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setProperty("iconButton", true);
    button->setIcon(MaterialIcon::icon(icon, QColor::fromRgba(color), kIconSize));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Eight pixels on each side of the 20-pixel icon make a 36 by 36 click area.
    button->setFixedSize(kIconSize + 16, kIconSize + 16);
    button->setAccessibleName(label);
    button->setToolTip(label);
    return button;
}
