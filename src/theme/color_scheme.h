#pragma once

#include <QColor>
#include <QRgb>

// The Material 3 light colour roles computed from one seed colour. Surfaces use the neutral
// tone 99 (the 2021 scheme).
struct ColorScheme
{
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor background, onBackground, surface, onSurface;
    QColor surfaceVariant, onSurfaceVariant, outline, outlineVariant;
    QColor inverseSurface, inverseOnSurface, shadow, scrim;

    static ColorScheme light(QRgb seed);
    bool operator==(const ColorScheme &) const = default;
};
