/*
 * Turns tones into colours through Hct::from(), keeping each result so that a repeated tone skips
 * the search.
 */
#include "theme/tonal_palette.h"

#include "theme/hct.h"

TonalPalette::TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}

QRgb TonalPalette::tone(int tone) const
{
    auto found = m_tones.constFind(tone);
    if (found != m_tones.constEnd())
        return *found;
    const QRgb argb = Hct::from(m_hue, m_chroma, tone).toArgb();
    m_tones.insert(tone, argb);
    return argb;
}
