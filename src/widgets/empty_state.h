#pragma once

#include <QString>

class QLabel;
class QWidget;

// The view of a list that holds nothing: a large grey icon of `iconSize` pixels over the label
// `text`, centred a little above the middle.
QWidget *emptyState(const QString &icon, int iconSize, QLabel *text, QWidget *parent);
