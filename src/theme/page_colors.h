#pragma once

#include <QRgb>

// The colours the salon pages share: the accent green of their buttons and chips, the greys of
// their texts and lines, the reds and greens of statuses.
namespace PageColors {

inline constexpr QRgb kAccent = 0xFF558148;
inline constexpr QRgb kPaleGreen = 0xFFF3F8F1;
inline constexpr QRgb kAvatarGreen = 0xFFE4EFE0;
inline constexpr QRgb kDarkGreen = 0xFF3B5E31;
inline constexpr QRgb kText = 0xFF1E293B;
inline constexpr QRgb kGrey = 0xFF64748B;
inline constexpr QRgb kLightGrey = 0xFF94A3B8;
inline constexpr QRgb kBorder = 0xFFE2E8F0;
inline constexpr QRgb kDivider = 0xFFF1F5F9;
inline constexpr QRgb kPaleGrey = 0xFFF8FAFC;
inline constexpr QRgb kRed = 0xFFDC2626;
inline constexpr QRgb kPaleRed = 0xFFFEF2F2;
inline constexpr QRgb kGreen = 0xFF16A34A;
inline constexpr QRgb kWhatsapp = 0xFF25D366;

} // namespace PageColors
