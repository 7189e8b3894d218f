#include "commons/controls/link_line.h"

#include "styles/colors.h"
#include "styles/text_styles.h"

LinkLine::LinkLine(QList<Piece> pieces, double fontSize, QWidget* parent)
    : QLabel(parent)
    , pieces_(std::move(pieces))
{
    QString html;
    for (const Piece& piece : pieces_) {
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
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(this, &QLabel::linkActivated, this, &LinkLine::activate);
}

void LinkLine::activate(const QString& link)
{
    for (const Piece& piece : pieces_) {
        if (piece.link == link && piece.action)
            piece.action();
    }
}
