/*
 * Derives lighter colours by changing only the HSL lightness.
 */
#include "styles/colors.h"

#include <algorithm>

QColor lighten(const QColor& color, double amount)
{
    const QColor hsl = color.toHsl();
    // Keeps fromHslF within its range: 0.95 raised by 0.1 becomes 1.0.
    const double lightness = std::clamp(hsl.lightnessF() + amount, 0.0, 1.0);
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness, hsl.alphaF()).toRgb();
}

QColor buttonDisabledBackgroundColor()
{
    return lighten(QColor::fromRgba(Colors::accent));
}
