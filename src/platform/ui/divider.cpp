/*
 * Fixes a frame to one pixel on its thin side, height when horizontal and width otherwise, and
 * leaves the length free.
 */
#include "platform/ui/divider.h"

#include "platform/ui/rounded_fill.h"

#include <QFrame>

namespace ui {

QFrame *divider(QWidget *parent, const QColor &color, Qt::Orientation orientation)
{
    auto *line = new QFrame(parent);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    showRoundedFill(line, color, 0);
    return line;
}

} // namespace ui
