/*
 * Gives the whole application its dark look in one call of applyDarkTheme(): bundled fonts, widget
 * style, palette, default font and scroll bar style sheet. The palette takes its main colours from
 * Colors and adds a few shades of its own, and the default font comes from TextStyles. A font that
 * fails to load is logged and does not stop the rest.
 */
#include "styles/theme.h"

#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QPalette>

Q_LOGGING_CATEGORY(lcTheme, "quorix.theme")

namespace {

void loadFonts()
{
    // The iterator does not enter subdirectories by default, so a font file must lie directly in
    // this folder to be found.
    QDirIterator fonts(QStringLiteral(":/fonts"), {QStringLiteral("*.woff2")});
    while (fonts.hasNext()) {
        const QString file = fonts.next();
        // addApplicationFont returns -1 on failure. The loop goes on, and text in a family that is
        // not available is drawn in a substitute font.
        if (QFontDatabase::addApplicationFont(file) < 0)
            qCWarning(lcTheme) << "font not loaded:" << file;
    }
}

QPalette darkPalette()
{
    const QColor background = QColor::fromRgba(Colors::background);
    const QColor text = QColor::fromRgba(Colors::text);
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::AlternateBase, QColor(0x1A, 0x1A, 0x1F));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Button, QColor::fromRgba(Colors::accent));
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor::fromRgba(Colors::selection));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor::fromRgba(Colors::accent));
    // The text colour at alpha 0x80, 128 of 255, so about half opaque.
    palette.setColor(QPalette::PlaceholderText, QColor(0xEC, 0xEC, 0xEC, 0x80));
    palette.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x26));
    palette.setColor(QPalette::ToolTipText, text);
    // setColor without a group writes all the colour groups. The disabled colours must come after
    // the general ones, or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Button, buttonDisabledBackgroundColor());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xFF, 0xFF, 0xFF, 0xB0));
    return palette;
}

// Thin light bars over the dark pages, in place of the style's accent-coloured
// ones with arrow buttons.
const char* const scrollBarStyle =
    "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }"
    "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px 4px; }"
    "QScrollBar::handle { background: rgba(255, 255, 255, 0.25); border-radius: 3px; }"
    "QScrollBar::handle:vertical { min-height: 40px; }"
    "QScrollBar::handle:horizontal { min-width: 40px; }"
    "QScrollBar::handle:hover { background: rgba(255, 255, 255, 0.4); }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }";

} // namespace

void applyDarkTheme(QApplication& application)
{
    loadFonts();
    // The style is set before the palette because switching styles in Qt can put the palette back
    // to its defaults. The fonts are loaded earlier still, so that the family named by the default
    // font is already known.
    application.setStyle(QStringLiteral("Fusion"));
    application.setPalette(darkPalette());
    application.setFont(TextStyles::font(14));
    application.setStyleSheet(QString::fromLatin1(scrollBarStyle));
}
