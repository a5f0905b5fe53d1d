#pragma once

#include <QColor>

class QLabel;

namespace ui {

// Shows `label` as a pill: its text in `text` on `fill`, `height` tall with fully rounded ends
// and room on either side, the fill painted behind the label's own text. Called again, it
// changes the colours and the height. No style sheet of the label's own: with one, every change
// styles the label again, and a list of rows changes often.
void showAsPill(QLabel *label, const QColor &text, const QColor &fill, int height);

} // namespace ui
