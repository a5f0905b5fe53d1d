/*
 * Chooses the central widget of a QMainWindow when it has one, which leaves menu, tool and status
 * bars uncovered.
 */
#include "platform/ui/overlay_host.h"

#include <QMainWindow>
#include <QWidget>

namespace ui {

QWidget *overlayHost(QWidget *anyWidgetInWindow)
{
    if (!anyWidgetInWindow)
        return nullptr;
    QWidget *window = anyWidgetInWindow->window();
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->centralWidget())
        return main->centralWidget();
    return window;
}

} // namespace ui
