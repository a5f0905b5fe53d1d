#pragma once

#include <QRgb>

// A colour by hue and chroma (CAM16) and tone (L*, 0..100). Building one from hue, chroma and
// tone keeps the tone and hue exactly and lowers the chroma to the most sRGB can show.
class Hct
{
public:
    static Hct fromArgb(QRgb argb);
    static Hct from(double hue, double chroma, double tone);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double tone() const { return m_tone; }
    QRgb toArgb() const { return m_argb; }

private:
    Hct(QRgb argb);

    double m_hue = 0;
    double m_chroma = 0;
    double m_tone = 0;
    QRgb m_argb = 0;
};
