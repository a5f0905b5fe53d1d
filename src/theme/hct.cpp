#include "theme/hct.h"

#include "theme/cam16.h"
#include "theme/color_math.h"

#include <cmath>
#include <optional>

using color_math::Vec3;

namespace {

// Linear sRGB channels range over 0..100; this slack absorbs rounding at the gamut's edge.
constexpr double kGamutSlack = 1e-4;

bool inGamut(const Vec3 &linear)
{
    for (double channel : linear) {
        if (channel < -kGamutSlack || channel > 100.0 + kGamutSlack)
            return false;
    }
    return true;
}

// For a fixed hue and chroma, Y grows with J: find the J whose colour has the wanted Y.
Vec3 linearRgbAt(double hue, double chroma, double targetY)
{
    double low = 0.0;
    double high = 150.0;
    Vec3 xyz{};
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2.0;
        xyz = Cam16::xyzFromJch(mid, chroma, hue);
        if (xyz[1] < targetY)
            low = mid;
        else
            high = mid;
    }
    return color_math::linearRgbFromXyz(xyz);
}

double excess(const Vec3 &linear)
{
    double total = 0;
    for (double channel : linear)
        total += std::max(0.0, -channel) + std::max(0.0, channel - 100.0);
    return total;
}

double sanitizedHue(double hue)
{
    hue = std::fmod(hue, 360.0);
    return hue < 0 ? hue + 360.0 : hue;
}

} // namespace

Hct::Hct(QRgb argb) : m_argb(argb | 0xFF000000u)
{
    const Cam16 cam = Cam16::fromArgb(m_argb);
    m_hue = cam.hue();
    m_chroma = cam.chroma();
    m_tone = color_math::lstarFromArgb(m_argb);
}

Hct Hct::fromArgb(QRgb argb)
{
    return Hct(argb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    if (tone <= 0.0)
        return Hct(qRgb(0, 0, 0));
    if (tone >= 100.0)
        return Hct(qRgb(255, 255, 255));
    hue = sanitizedHue(hue);
    const double targetY = color_math::yFromLstar(tone);
    // CAM16's achromatic axis is not sRGB's grey: a chroma of zero means the sRGB grey.
    const Vec3 grey{targetY, targetY, targetY};
    if (chroma <= 1e-4)
        return Hct(color_math::argbFromLinearRgb(grey));

    Vec3 best = linearRgbAt(hue, chroma, targetY);
    if (!inGamut(best)) {
        // Near black and white the in-gamut chromas of a hue need not start at zero: step down
        // to the first one that fits, then bisect the edge above it.
        constexpr double step = 0.1;
        std::optional<double> fitting;
        double leastExcess = excess(best);
        Vec3 leastOutside = best;
        for (double c = std::floor(chroma / step) * step; c >= 0.0; c -= step) {
            const Vec3 candidate = linearRgbAt(hue, c, targetY);
            if (inGamut(candidate)) {
                fitting = c;
                best = candidate;
                break;
            }
            if (excess(candidate) < leastExcess) {
                leastExcess = excess(candidate);
                leastOutside = candidate;
            }
        }
        if (!fitting) {
            // No chroma of this hue fits at this tone (a tinted near-white): clip the one that
            // overshoots least.
            return Hct(color_math::argbFromLinearRgb(leastOutside));
        }
        double low = *fitting;
        double high = std::min(chroma, *fitting + step);
        for (int i = 0; i < 20; ++i) {
            const double mid = (low + high) / 2.0;
            const Vec3 candidate = linearRgbAt(hue, mid, targetY);
            if (inGamut(candidate)) {
                low = mid;
                best = candidate;
            } else {
                high = mid;
            }
        }
    }
    return Hct(color_math::argbFromLinearRgb(best));
}
