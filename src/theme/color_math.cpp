/*
 * Converts between 8-bit sRGB, linear RGB, XYZ and L*, and computes contrast from luminance.
 * Linear RGB and XYZ are on a scale where white has Y = 100, while the transfer curves work on 0
 * to 1, hence the factors of 100 at their edges.
 */
#include "theme/color_math.h"

#include <algorithm>
#include <cmath>

namespace color_math {

namespace {

const Mat3 kSrgbToXyz{{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

const Mat3 &xyzToSrgb()
{
    static const Mat3 m = inverse(kSrgbToXyz);
    return m;
}

// The two branches of labF meet here: at t = 216/24389 both give 6/29, so the curve has no jump.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    const double cube = ft * ft * ft;
    return cube > kEpsilon ? cube : (116.0 * ft - 16.0) / kKappa;
}

} // namespace

Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Adjugate divided by the determinant. The matrix must be invertible, as a zero determinant is not
// tested for.
Mat3 inverse(const Mat3 &m)
{
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return {{{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
             {(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
             {(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}}};
}

double linearized(int channel)
{
    const double normalized = channel / 255.0;
    const double linear = normalized <= 0.040449936 ? normalized / 12.92 : std::pow((normalized + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

int delinearized(double linear)
{
    // Negative input takes the straight branch, so pow gets no negative base, and colours outside
    // sRGB are clamped to 0 or 255. An input of 50 gives 0.7354 * 255 = 187.5, rounded to 188.
    const double normalized = linear / 100.0;
    const double delinear =
        normalized <= 0.0031308 ? normalized * 12.92 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(delinear * 255.0)), 0, 255);
}

Vec3 xyzFromArgb(QRgb argb)
{
    return multiply(kSrgbToXyz, {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))});
}

Vec3 linearRgbFromXyz(const Vec3 &xyz)
{
    return multiply(xyzToSrgb(), xyz);
}

QRgb argbFromLinearRgb(const Vec3 &linear)
{
    // qRgb sets alpha to 255 and xyzFromArgb ignores it, so transparency does not survive a round
    // trip.
    return qRgb(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

double lstarFromArgb(QRgb argb)
{
    return lstarFromY(xyzFromArgb(argb)[1]);
}

double contrastRatio(QRgb a, QRgb b)
{
    const double ya = xyzFromArgb(a)[1] / 100.0;
    const double yb = xyzFromArgb(b)[1] / 100.0;
    // The order of the arguments does not matter: equal colours give 1, black and white 1.05 /
    // 0.05 = 21.
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

} // namespace color_math
