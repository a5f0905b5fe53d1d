#include "platform/ui/paint_offscreen.h"

#include <QImage>
#include <QLayout>
#include <QList>
#include <QWidget>

namespace ui {

void paintOffscreen(QWidget *widget)
{
    if (!widget)
        return;
    // Hidden ancestors lay out nothing by themselves: from the outermost one in, so that the
    // widget has the place it will have once shown.
    QList<QWidget *> ancestors;
    for (QWidget *ancestor = widget->parentWidget(); ancestor && !ancestor->isVisible();
         ancestor = ancestor->parentWidget())
        ancestors.prepend(ancestor);
    for (QWidget *ancestor : std::as_const(ancestors)) {
        if (QLayout *layout = ancestor->layout())
            layout->activate();
    }
    if (widget->size().isEmpty())
        return;
    widget->ensurePolished();
    const qreal ratio = widget->devicePixelRatioF();
    QImage scratch(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    widget->render(&scratch);
}

} // namespace ui
