#pragma once

#include <QStringList>

class QWidget;

// What a person would see broken in the shown widgets under `root`: a text cut without an
// ellipsis, a child lying outside the widget that holds it (clipped away), content wider than a
// scroll area that cannot scroll sideways, a dialog wider than its window. One line per fault,
// naming the widget by its object names from the window down.
QStringList layoutFaults(const QWidget *root);
