#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A label sized to its plain text, on a fill with corners of `radius` and room around the text.
QLabel *pillLabel(const QString &objectName, const QFont &font, QRgb textColor, QRgb fillColor, QWidget *parent,
                  int radius = 10);

// Shows `label` as a pill: its text in `text` on `fill`, `height` tall with fully rounded ends
// and room on either side. Called again, it changes the colours and the height.
void showAsPill(QLabel *label, const QColor &text, const QColor &fill, int height);

} // namespace ui
