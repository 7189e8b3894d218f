/*
 * Builds the theme's text styles, each from a light font and either the dimmed text colour or the
 * accent. Fields left out of the braces keep their defaults: no underline and a line height of
 * 1.0.
 */
#include "styles/text_styles.h"

#include "styles/colors.h"

namespace TextStyles {

QFont font(double size, QFont::Weight weight)
{
    QFont result(fontFamily);
    // Qt takes whole pixels here, so 14.5 becomes 15.
    result.setPixelSize(qRound(size));
    result.setWeight(weight);
    return result;
}

namespace {
QColor dimmedText()
{
    QColor color = QColor::fromRgba(Colors::text);
    color.setAlphaF(0.5);
    return color;
}
} // namespace

TextStyle textLoginSubTitle()
{
    return {font(20, QFont::Light), dimmedText(), false, 1.6};
}

TextStyle textPlaceholderStyle()
{
    return {font(17, QFont::Light), dimmedText()};
}

TextStyle textMessageClickable()
{
    return {font(14, QFont::Light), QColor::fromRgba(Colors::accent), true};
}

TextStyle subTitleTextStyleClickable()
{
    return {font(18, QFont::Light), QColor::fromRgba(Colors::accent), true};
}

TextStyle textEmptyListMessageClickable()
{
    return {font(30, QFont::Light), QColor::fromRgba(Colors::accent)};
}

} // namespace TextStyles
