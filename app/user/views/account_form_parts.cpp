/*
 * Builds the headings, fields, messages and buttons of the account forms. addHeading and addField
 * append to the column they are given, while the other builders return a widget without a parent,
 * which the caller must place in a layout to give it an owner. A general message is created hidden
 * and later changed through showGeneralMessage.
 */
#include "user/views/account_form_parts.h"

#include "commons/controls/accessibility/alert_text.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/form_label_line.h"
#include "commons/controls/form_submit.h"
#include "commons/controls/text_form_input.h"
#include "styles/colors.h"
#include "styles/text_styles.h"
#include "user/views/link_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace AccountFormParts {

namespace {
constexpr int labelGap = 5;
constexpr int buttonHeight = 52;

// Plain text is set explicitly, since QLabel would otherwise guess the format and could render a
// text that looks like markup. The colour goes through a copy of the palette, which takes effect
// only once it is set back.
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}
} // namespace

void addHeading(QVBoxLayout* column, const QString& title, const QString& subtitle)
{
    QLabel* heading = styledLabel(title, TextStyles::font(50, QFont::DemiBold),
                                  QColor::fromRgba(Colors::heading));
    heading->setObjectName(QStringLiteral("accountTitle"));
    column->addWidget(heading);
    column->addSpacing(titleGap);

    // QLabel has no line height of its own, so the subtitle is wrapped in HTML: a line height of
    // 1.5 becomes "line-height:150%". The subtitle is escaped, so its own "<" or "&" shows as
    // typed, and it is inserted last, so a "%1" in it is not taken for a placeholder.
    const TextStyle style = TextStyles::textLoginSubTitle();
    QLabel* sub = styledLabel(QStringLiteral("<div style=\"line-height:%1%;\">%2</div>")
                                  .arg(qRound(style.lineHeight * 100))
                                  .arg(subtitle.toHtmlEscaped()),
                              style.font, style.color);
    sub->setObjectName(QStringLiteral("accountSubTitle"));
    // Overrides the plain text set by styledLabel, which would show the tags literally.
    sub->setTextFormat(Qt::RichText);
    column->addWidget(sub);
}

void addField(QVBoxLayout* column, const QString& label, TextFormInput* input)
{
    column->addWidget(new FormLabelLine(label, QUrl(), input));
    column->addSpacing(labelGap);
    column->addWidget(input);
}

QLabel* generalMessage(const QString& objectName)
{
    QLabel* label = styledLabel({}, TextStyles::font(15), QColor::fromRgba(Colors::fieldError));
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    // An explicitly hidden child stays hidden when its parent is shown, so the empty message does
    // not appear with the form.
    label->setVisible(false);
    AlertText::mark(label);
    return label;
}

void showGeneralMessage(QLabel* label, const std::optional<QString>& message)
{
    AlertText::show(label, message);
}

CustomElevatedButton* submitButton(const QString& objectName, const QString& text,
                                   std::function<void()> action)
{
    auto* button = new CustomElevatedButton(text, std::move(action));
    button->setObjectName(objectName);
    button->setLabelFont(TextStyles::font(18, QFont::DemiBold));
    // The button takes the width of its column, while its height stays at 52.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(buttonHeight);
    FormSubmit::byCtrlReturn(button);
    return button;
}

QWidget* switchLine(const QString& message, const QString& link, const QString& linkName,
                    std::function<void()> action)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no spacing in the layout, the gap between message and link comes from the message's
    // trailing space and the link's own padding.
    layout->setSpacing(0);
    layout->addStretch(1);
    QLabel* text =
        styledLabel(message, TextStyles::font(14, QFont::Light), QColor::fromRgba(Colors::text));
    // Undoes the wrapping set by styledLabel, so that the message stays on one line beside the
    // link.
    text->setWordWrap(false);
    layout->addWidget(text);
    auto* button = new LinkButton(link, TextStyles::textMessageClickable());
    button->setObjectName(linkName);
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(action));
    layout->addWidget(button);
    layout->addStretch(1);
    return line;
}

} // namespace AccountFormParts
