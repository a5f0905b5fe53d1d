#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

class ElidedLabel;

// A label that shows its text as typed, never as markup, in the given font and colour.
QLabel *plainLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent);

// The same on one line, cut with "…" when too narrow, the whole text in its tooltip.
ElidedLabel *elidedLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent);

} // namespace ui
