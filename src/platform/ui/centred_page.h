#pragma once

#include <QList>

class QWidget;

namespace ui {

// A page of a stack that holds its widgets one above the other in its middle: a progress ring,
// a message, an empty state.
QWidget *centredPage(const QList<QWidget *> &children, QWidget *parent = nullptr);

} // namespace ui
