#pragma once

#include <QRgb>
#include <QString>

class QPushButton;
namespace ui {
class ChoiceChip;
}
class QWidget;

// The three button looks of the pages: filled with a colour and white text, outlined in a
// colour, and text only in a colour. An icon name, when given, is a Material icon drawn in the
// text's colour before the text.
QPushButton *filledButton(const QString &objectName, QRgb fill, QWidget *parent, const QString &icon = {});
QPushButton *outlinedButton(const QString &objectName, QRgb color, QWidget *parent, const QString &icon = {});
QPushButton *textButton(const QString &objectName, QRgb color, QWidget *parent);

// A choice chip filled with the accent green while selected, dark text on white with a light
// border otherwise; `icon` is a Material icon drawn in the label's colour.
ui::ChoiceChip *accentChip(const QString &objectName, QWidget *parent, const QString &icon = {});
