/*
 * Builds the light scheme from a seed's hue and chroma: five tonal palettes follow the seed's hue,
 * a sixth is fixed for errors, and a role is one palette read at one tone.
 */
#include "theme/color_scheme.h"

#include "theme/hct.h"
#include "theme/tonal_palette.h"

#include <algorithm>

ColorScheme ColorScheme::light(QRgb seed)
{
    // The seed's tone is not used, so a dark and a light seed of equal hue and chroma give the
    // same scheme.
    const Hct source = Hct::fromArgb(seed);
    const double hue = source.hue();
    // The floor keeps the primary roles coloured for a greyish seed: chroma 20 becomes 48, chroma
    // 70 stays 70.
    const TonalPalette p(hue, std::max(48.0, source.chroma()));
    const TonalPalette s(hue, 16.0);
    // The sum may pass 360; Hct::from() wraps it, so 330 gives 390 and then 30.
    const TonalPalette t(hue + 60.0, 24.0);
    const TonalPalette n(hue, 4.0);
    const TonalPalette nv(hue, 8.0);
    const TonalPalette e(25.0, 84.0);
    auto c = [](const TonalPalette &palette, int tone) { return QColor::fromRgb(palette.tone(tone)); };

    ColorScheme scheme;
    scheme.primary = c(p, 40);
    scheme.onPrimary = c(p, 100);
    scheme.primaryContainer = c(p, 90);
    scheme.onPrimaryContainer = c(p, 10);
    scheme.inversePrimary = c(p, 80);
    scheme.secondary = c(s, 40);
    scheme.onSecondary = c(s, 100);
    scheme.secondaryContainer = c(s, 90);
    scheme.onSecondaryContainer = c(s, 10);
    scheme.tertiary = c(t, 40);
    scheme.onTertiary = c(t, 100);
    scheme.tertiaryContainer = c(t, 90);
    scheme.onTertiaryContainer = c(t, 10);
    scheme.error = c(e, 40);
    scheme.onError = c(e, 100);
    scheme.errorContainer = c(e, 90);
    scheme.onErrorContainer = c(e, 10);
    scheme.background = c(n, 99);
    scheme.onBackground = c(n, 10);
    scheme.surface = c(n, 99);
    scheme.onSurface = c(n, 10);
    scheme.surfaceVariant = c(nv, 90);
    scheme.onSurfaceVariant = c(nv, 30);
    scheme.outline = c(nv, 50);
    scheme.outlineVariant = c(nv, 80);
    scheme.inverseSurface = c(n, 20);
    scheme.inverseOnSurface = c(n, 95);
    scheme.shadow = c(n, 0);
    scheme.scrim = c(n, 0);
    return scheme;
}
