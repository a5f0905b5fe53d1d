#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A label that shows its text as typed, never as markup, in the given font and colour.
QLabel *plainLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent);

} // namespace ui
