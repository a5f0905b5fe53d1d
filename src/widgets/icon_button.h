#pragma once

#include <QColor>
#include <QString>

class QToolButton;
class QWidget;

// A round borderless button showing one icon; `label` names it for assistive tools and its tooltip.
QToolButton *iconButton(const QString &objectName, const QString &icon, QRgb color, const QString &label,
                        QWidget *parent, int iconSize = 20);
