#pragma once

class QWidget;

namespace ui {

// The widget that in-window layers (modal frames, transient messages) cover: the main window's
// central area, else the top-level window of `anyWidgetInWindow`. Null for null.
QWidget *overlayHost(QWidget *anyWidgetInWindow);

} // namespace ui
