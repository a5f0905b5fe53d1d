#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A small rounded label (a badge, a tag, a value pill), its text shown as plain text.
QLabel *pillLabel(const QString &objectName, const QFont &font, QRgb textColor, QRgb fillColor, QWidget *parent,
                  int radius = 10);
