/*
 * Converts colours between XYZ and the hue, chroma and lightness of CAM16. The forward path adapts
 * the colour to the white point, compresses each channel, and derives the three values from sums
 * and differences of the channels; the reverse path undoes these steps in opposite order. Both
 * read one shared set of viewing conditions, so a constant changed in one direction must change in
 * the other.
 */
#include "theme/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using color_math::Mat3;
using color_math::Vec3;

namespace {

const Mat3 kXyzToCam16Rgb{{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

double signum(double v)
{
    return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
}

struct ViewingConditions
{
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    // Built on the first call and constant afterwards; the initialization of a local static is
    // thread-safe.
    static const ViewingConditions &standard()
    {
        static const ViewingConditions conditions = make();
        return conditions;
    }

private:
    static ViewingConditions make()
    {
        const Vec3 white{95.047, 100.0, 108.883};
        // L* 50 gives a Y of about 18.42, which makes the adapting luminance about 11.73 and n
        // about 0.184.
        const double backgroundY = color_math::yFromLstar(50.0);
        const double adaptingLuminance = 200.0 / std::numbers::pi * backgroundY / 100.0;
        const double surround = 2.0;

        ViewingConditions v{};
        const Vec3 rgbW = color_math::multiply(kXyzToCam16Rgb, white);
        // A surround of 2 gives f = 1, so the first branch applies and c becomes 0.69.
        const double f = 0.8 + surround / 10.0;
        v.c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        v.nc = f;
        const double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
        // d is the degree of adaptation: 1 would scale each channel of the white to 100, 0 would
        // leave it as it is. Here it is about 0.845.
        for (int i = 0; i < 3; ++i)
            v.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        v.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        v.flRoot = std::pow(v.fl, 0.25);
        v.n = backgroundY / white[1];
        v.z = 1.48 + std::sqrt(v.n);
        v.nbb = 0.725 / std::pow(v.n, 0.2);
        v.ncb = v.nbb;
        Vec3 rgbA;
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(v.fl * v.rgbD[i] * rgbW[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        // The same weighting as p2 times nbb in fromXyz, so the reference white gets a ratio of 1
        // there and a J of 100.
        v.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * v.nbb;
        return v;
    }
};

double eccentricity(double hueRadians)
{
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

} // namespace

Cam16 Cam16::fromArgb(QRgb argb)
{
    return fromXyz(color_math::xyzFromArgb(argb));
}

Cam16 Cam16::fromXyz(const Vec3 &xyz)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    const Vec3 rgbC = color_math::multiply(kXyzToCam16Rgb, xyz);
    Vec3 rgbA;
    for (int i = 0; i < 3; ++i) {
        const double rgbD = vc.rgbD[i] * rgbC[i];
        // A fractional power of a negative number is NaN, so the magnitude is compressed and the
        // sign put back. The result stays below 400 in magnitude.
        const double af = std::pow(vc.fl * std::abs(rgbD) / 100.0, 0.42);
        rgbA[i] = signum(rgbD) * 400.0 * af / (af + 27.13);
    }
    const double a = (11.0 * rgbA[0] - 12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;

    double hue = std::atan2(b, a) * 180.0 / std::numbers::pi;
    if (hue < 0)
        hue += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360; this keeps the hue below it.
    if (hue >= 360.0)
        hue -= 360.0;

    const double ac = p2 * vc.nbb;
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    // The cosine in eccentricity repeats every 360 degrees, so xyzFromJch can leave this shift
    // out.
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double p1 = 50000.0 / 13.0 * eccentricity(huePrime * std::numbers::pi / 180.0) * vc.nc * vc.ncb;
    // For black all responses are 0, and the 0.305 keeps this from being 0/0; chroma and J come
    // out as 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    return Cam16(hue, alpha * std::sqrt(j / 100.0), j);
}

Vec3 Cam16::xyzFromJch(double j, double chroma, double hue)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    // Avoids dividing by zero at j = 0. With alpha 0, t and gamma are 0 too, and the three
    // responses below are equal.
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hueRadians = hue * std::numbers::pi / 180.0;
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eccentricity(hueRadians) * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 rgbA{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                    (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgbF;
    for (int i = 0; i < 3; ++i) {
        // Inverts the compression. A response beyond 400 makes the divisor negative, and the lower
        // bound of 0 keeps pow from returning NaN.
        const double base = std::max(0.0, 27.13 * std::abs(rgbA[i]) / (400.0 - std::abs(rgbA[i])));
        const double rgbC = signum(rgbA[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        rgbF[i] = rgbC / vc.rgbD[i];
    }
    // Derived from the forward matrix, so the two directions cannot drift apart.
    static const Mat3 toXyz = color_math::inverse(kXyzToCam16Rgb);
    return color_math::multiply(toXyz, rgbF);
}
