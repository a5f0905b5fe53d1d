#pragma once

#include "theme/color_scheme.h"

#include <QPalette>
#include <QRgb>
#include <QString>

class QApplication;

// The application's look: the colour scheme of the seed, its palette and style sheet, the fonts.
class AppTheme
{
public:
    static constexpr QRgb kSeed = 0xFF6A9B5C;
    static constexpr QRgb kPageBackground = 0xFFF8FAFC;

    // ColorScheme::light(kSeed), computed when building.
    static const ColorScheme &scheme();
    static QPalette palette();
    static QString styleSheet();

    // Fusion style (labels aligned by their layout's direction), palette, default font and style
    // sheet for the whole application.
    static void apply(QApplication &application);
};
