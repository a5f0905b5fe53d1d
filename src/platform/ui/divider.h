#pragma once

#include <QColor>
#include <Qt>

class QFrame;
class QWidget;

namespace ui {

// A line one pixel thick in `color`, as long as its layout makes it: across for a horizontal
// one, down for a vertical one.
QFrame *divider(QWidget *parent, const QColor &color, Qt::Orientation orientation = Qt::Horizontal);

} // namespace ui
