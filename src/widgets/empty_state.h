#pragma once

#include <QString>

class QLabel;
class QWidget;

// The view of a catalogue list that holds nothing: a large grey icon over the text `text`,
// centred a little above the middle.
QWidget *emptyState(const QString &icon, QLabel *text, QWidget *parent);
