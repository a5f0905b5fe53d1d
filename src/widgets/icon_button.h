#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

// A round borderless button showing one icon of 20 pixels; `label` names it for assistive tools and
// its tooltip. Its look is the theme's rule for the property iconButton.
QToolButton *iconButton(const QString &objectName, const QString &icon, QRgb color, const QString &label,
                        QWidget *parent);
