/*
 * Turns a list of text pieces into one rich text label and maps activated links back to their
 * actions. The constructor writes each piece's link name as the href, QLabel reports that name
 * through linkActivated, and activate() looks it up in the stored pieces.
 */
#include "commons/controls/link_line.h"

#include "commons/controls/focus_mark.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QFocusEvent>
#include <QPainter>

LinkLine::LinkLine(QList<Piece> pieces, double fontSize, QWidget* parent)
    : QLabel(parent)
    , pieces_(std::move(pieces))
{
    QString html;
    for (const Piece& piece : pieces_) {
        // Text and link name are both escaped, so characters such as & and < appear as typed. The
        // parser undoes this in the href, and the name reported later equals the piece's own.
        const QString text = piece.text.toHtmlEscaped();
        if (piece.link.isEmpty())
            html += text;
        else
            html +=
                QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none;\">%3</a>")
                    .arg(piece.link.toHtmlEscaped(), QColor::fromRgba(Colors::accent).name(), text);
    }
    setTextFormat(Qt::RichText);
    setText(html);
    setWordWrap(true);
    setFont(TextStyles::font(fontSize, QFont::Light));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    setPalette(palette);
    const bool hasLinks = std::any_of(pieces_.cbegin(), pieces_.cend(),
                                      [](const Piece& piece) { return !piece.link.isEmpty(); });
    setTextInteractionFlags(hasLinks ? Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard
                                     : Qt::LinksAccessibleByMouse);
    // Set after the interaction flags, because QLabel changes its focus policy whenever those are
    // set.
    setFocusPolicy(hasLinks ? Qt::StrongFocus : Qt::NoFocus);
    connect(this, &QLabel::linkActivated, this, &LinkLine::activate);
}

void LinkLine::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    // Arriving by Tab marks the first link (the last one, by Shift+Tab).
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}

void LinkLine::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (FocusMark::shown(*this)) {
        QPainter painter(this);
        FocusMark::paintRounded(painter, rect(), 6);
    }
}

void LinkLine::activate(const QString& link)
{
    // The search goes on after a match, so pieces sharing a link name all run. An unknown name, or
    // a link without an action, does nothing.
    for (const Piece& piece : pieces_) {
        if (piece.link == link && piece.action)
            piece.action();
    }
}
