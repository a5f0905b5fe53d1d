/*
 * Declares a palette that computes its tones on demand.
 */
#pragma once

#include <QHash>
#include <QRgb>

// All tones (0..100) of one hue and chroma.
class TonalPalette
{
public:
    TonalPalette() = default;
    TonalPalette(double hue, double chroma);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    QRgb tone(int tone) const;

private:
    double m_hue = 0;
    double m_chroma = 0;
    // Written by the const tone(), so threads sharing a palette need a lock.
    mutable QHash<int, QRgb> m_tones;
};
