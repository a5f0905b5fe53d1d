#pragma once

#include <QRgb>
#include <array>

// sRGB, CIE XYZ (D65, Y in 0..100) and L* conversions shared by the colour-appearance code.
namespace color_math {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

Vec3 multiply(const Mat3 &m, const Vec3 &v);
Mat3 inverse(const Mat3 &m);

double linearized(int channel); // 0..255 -> 0..100
int delinearized(double linear); // 0..100 -> 0..255, clamped

Vec3 xyzFromArgb(QRgb argb);
// Linear sRGB (0..100 a channel) of an XYZ colour, unclamped: out-of-gamut channels fall outside.
Vec3 linearRgbFromXyz(const Vec3 &xyz);
QRgb argbFromLinearRgb(const Vec3 &linear);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(QRgb argb);

// WCAG contrast ratio of two colours, 1..21.
double contrastRatio(QRgb a, QRgb b);

} // namespace color_math
