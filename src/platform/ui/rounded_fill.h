#pragma once

#include <QColor>

class QWidget;

namespace ui {

// Paints `fill` behind what `widget` and its children paint, a rectangle with corners of
// `radius` (at most half its height or width: a larger one rounds the ends fully). Called
// again, it changes the fill and the radius. A style sheet of the widget's own would do the
// same, but styles the widget and its children again at every change.
void showRoundedFill(QWidget *widget, const QColor &fill, qreal radius);

} // namespace ui
