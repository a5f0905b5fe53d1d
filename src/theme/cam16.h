#pragma once

#include "theme/color_math.h"

#include <QRgb>

// CAM16 colour appearance (hue, chroma, lightness J) under the standard viewing conditions of
// Material colour: D65 white, background at L* 50, average surround, no discounting.
class Cam16
{
public:
    static Cam16 fromArgb(QRgb argb);
    static Cam16 fromXyz(const color_math::Vec3 &xyz);
    // XYZ of the colour with this lightness, chroma and hue; may lie outside sRGB.
    static color_math::Vec3 xyzFromJch(double j, double chroma, double hue);

    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }
    double j() const { return m_j; }

private:
    Cam16(double hue, double chroma, double j) : m_hue(hue), m_chroma(chroma), m_j(j) {}

    double m_hue;
    double m_chroma;
    double m_j;
};
