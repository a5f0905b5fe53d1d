#include "widgets/icon_button.h"

#include "theme/material_icon.h"

#include <QToolButton>

QToolButton *iconButton(const QString &objectName, const QString &icon, QRgb color, const QString &label,
                        QWidget *parent, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(icon, QColor::fromRgba(color), iconSize));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(iconSize + 16, iconSize + 16);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(0,0,0,18); }")
                              .arg((iconSize + 16) / 2));
    return button;
}
