#pragma once

#include <QString>

class QWidget;

namespace ui {
class ChoiceChip;
}

// A rounded filter pill: brand green with white bold text when selected, white with a light grey
// outline otherwise.
ui::ChoiceChip *filterPill(const QString &objectName, const QString &text, QWidget *parent);
