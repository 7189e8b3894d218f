#pragma once

#include <QColor>

// The colours of the dark theme, as ARGB.
namespace Colors {
inline constexpr QRgb background = 0xFF0E0E0E;
inline constexpr QRgb accent = 0xFF0178FF;
inline constexpr QRgb text = 0xFFECECEC;
inline constexpr QRgb heading = 0xFFFFFFFF;
inline constexpr QRgb fieldError = 0xFFCF5758;
inline constexpr QRgb error = 0xFFE32636;
inline constexpr QRgb inputBorder = 0x99FFFFFF; // white at 60 %
inline constexpr QRgb selection = 0x4DFFFFFF;   // white at 30 %
inline constexpr QRgb fieldBackground = 0x14FFFFFF;
inline constexpr QRgb toastBackground = 0xDE000000; // black at 87 %
inline constexpr QRgb toastText = 0xFF0E0E0E;
inline constexpr QRgb bottomBar = 0xFF000005;
inline constexpr QRgb pinnedHeader = 0xFF141419;
inline constexpr QRgb gradientCentre = 0xFF020036;
} // namespace Colors

// Raises the lightness of a colour in HSL space, clamped to 0..1.
QColor lighten(const QColor& color, double amount = 0.1);

// Background of a filled button while disabled: the accent, lightened.
QColor buttonDisabledBackgroundColor();
