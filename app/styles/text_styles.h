#pragma once

#include <QColor>
#include <QFont>

// A named text style: a font and the colour to draw it in.
struct TextStyle {
    QFont font;
    QColor color;
    bool underlined = false;
    double lineHeight = 1.0;
};

namespace TextStyles {
inline const QString fontFamily = QStringLiteral("Inter Tight");
inline const QString monospaceFamily = QStringLiteral("Ubuntu Mono");

TextStyle textLoginSubTitle();
TextStyle textPlaceholderStyle();
TextStyle textMessageClickable();
TextStyle subTitleTextStyleClickable();
TextStyle textEmptyListMessageClickable();

// A font of the theme's family, sized in logical pixels as the design gives
// its text sizes.
QFont font(double size, QFont::Weight weight = QFont::Normal);
} // namespace TextStyles
