/*
 * Joins a line edit, a text controller and an error label into one form field. The controller
 * holds the text: typing is passed to it, and its changes are passed back to the line edit, so
 * text() and setText() go through it alone. Focus, enabling and error changes all end in
 * refresh(), which updates the error label, tells screen readers and picks the border through a
 * style property. Callbacks stay in the stored options and are looked up when they are needed.
 */
#include "commons/controls/text_form_input.h"

#include "commons/controls/rounded_button.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int innerSpacing = 12;
constexpr int pickerHeight = 33;
constexpr int errorLines = 3;

// The state property set by refresh() selects the rule. The idle border is transparent but as wide
// as the others, so the text does not shift when the state changes.
const QString fieldStyle = QStringLiteral(
    "#TextFormInputField { background: rgba(255, 255, 255, 0.078); border-radius: 10px;"
    " border: 1px solid transparent; }"
    "#TextFormInputField[state=\"focused\"] { border: 1px solid rgba(255, 255, 255, 0.6); }"
    "#TextFormInputField[state=\"error\"] { border: 1px solid #CF5758; }"
    "#TextFormInputField[state=\"disabled\"] { background: rgba(255, 255, 255, 0.04); }"
    "QLineEdit { background: transparent; border: none; padding: 0;"
    " selection-background-color: rgba(255, 255, 255, 0.3); selection-color: white; }");
} // namespace

// options_ is declared before controller_, so the controller is read from the stored options after
// the move. An input without one makes its own as a child; a given one stays the caller's and has
// to live as long as the input uses it.
TextFormInput::TextFormInput(TextFormInputOptions options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , controller_(options_.controller ? options_.controller : new TextEditingController({}, this))
    , field_(new QWidget(this))
    , edit_(new QLineEdit(field_))
    , error_(new QLabel(this))
{
    setObjectName(QStringLiteral("TextFormInput"));
    setFocusProxy(edit_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    field_->setObjectName(QStringLiteral("TextFormInputField"));
    field_->setAttribute(Qt::WA_StyledBackground);
    field_->setStyleSheet(fieldStyle);
    field_->setMinimumHeight(48);
    auto* fieldLayout = new QHBoxLayout(field_);
    fieldLayout->setContentsMargins(innerSpacing, 6, 6, 6);
    fieldLayout->setSpacing(8);
    fieldLayout->addWidget(edit_, 1);

    edit_->setObjectName(QStringLiteral("TextFormInputEdit"));
    edit_->setFont(TextStyles::font(16));
    edit_->setPlaceholderText(options_.placeholder);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::PlaceholderText, TextStyles::textPlaceholderStyle().color);
    palette.setColor(QPalette::Text, QColor::fromRgba(Colors::text));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0xEC, 0xEC, 0xEC, 0x66));
    edit_->setPalette(palette);
    edit_->setEchoMode(options_.obscureText ? QLineEdit::Password : QLineEdit::Normal);
    edit_->setReadOnly(options_.readOnly);
    edit_->setText(controller_->text());
    edit_->installEventFilter(this);
    // textEdited comes from the user's typing only, not from setText(), so a change arriving from
    // the controller is not sent back to it.
    connect(edit_, &QLineEdit::textEdited, controller_, &TextEditingController::setText);
    connect(controller_, &TextEditingController::textChanged, edit_, [this](const QString& text) {
        // Typed text returns here from the controller already equal. Setting it again would throw
        // the cursor to the end and clear the undo history.
        if (edit_->text() != text)
            edit_->setText(text);
    });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        // Tested at each press, so an action given later through setOnFieldSubmitted() takes
        // effect without a new connection.
        if (options_.onFieldSubmitted)
            options_.onFieldSubmitted();
    });

    if (options_.onTap) {
        edit_->setCursor(Qt::PointingHandCursor);
        field_->setCursor(Qt::PointingHandCursor);
    }
    if (options_.isFilePicker) {
        const QString label = options_.filePickerButtonText.value_or(L10n().selectAFile());
        pickerButton_ = new RoundedButton(label, field_);
        pickerButton_->setObjectName(QStringLiteral("FilePickerButton"));
        pickerButton_->setPadding(QMargins(14, 0, 14, 0));
        pickerButton_->setLabelFont(TextStyles::font(13, QFont::Bold));
        pickerButton_->setFixedHeight(pickerHeight);
        pickerButton_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        fieldLayout->addWidget(pickerButton_);
        // A Tab stop of its own: it keeps the focus, which the window gives back
        // to it when the chooser it opens closes.
        connect(pickerButton_, &QAbstractButton::clicked, this, [this] {
            if (options_.onTap)
                options_.onTap();
        });
    }

    error_->setObjectName(QStringLiteral("TextFormInputError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setFont(TextStyles::font(13));
    error_->setWordWrap(true);
    error_->setContentsMargins(innerSpacing, 0, innerSpacing, 0);
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::fieldError));
    error_->setPalette(errorPalette);
    // Longer messages are cut off: with a line spacing of 16 the label grows to 48 at most.
    error_->setMaximumHeight(errorLines * error_->fontMetrics().lineSpacing());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(field_);
    layout->addWidget(error_);
    // Comes last because refresh() needs the finished field and label. It also gives the field its
    // first state and hides the empty error label.
    setErrorText(options_.errorText);
}

QString TextFormInput::text() const
{
    return controller_->text();
}

void TextFormInput::setText(const QString& text)
{
    controller_->setText(text);
}

std::optional<QString> TextFormInput::errorMessage() const
{
    return options_.errorText;
}

void TextFormInput::setErrorText(std::optional<QString> errorText)
{
    options_.errorText = std::move(errorText);
    refresh();
}

void TextFormInput::setOnFieldSubmitted(std::function<void()> action)
{
    options_.onFieldSubmitted = std::move(action);
}

void TextFormInput::setReadOnly(bool readOnly)
{
    options_.readOnly = readOnly;
    edit_->setReadOnly(readOnly);
}

// Only watches the line edit: the event is passed on, so the line edit still handles it. The focus
// widget has already changed when the focus events arrive, so refresh() reads the new state.
bool TextFormInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            refresh();
            break;
        case QEvent::MouseButtonRelease:
            if (options_.onTap && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                options_.onTap();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextFormInput::changeEvent(QEvent* event)
{
    // Also comes when a parent is enabled or disabled, not only the input itself.
    if (event->type() == QEvent::EnabledChange)
        refresh();
    QWidget::changeEvent(event);
}

void TextFormInput::refresh()
{
    const std::optional<QString> message = errorMessage();
    // Focus changes run through here too, and comparing with the last announced message keeps
    // screen readers from hearing the same error again.
    if (message != announcedError_) {
        announcedError_ = message;
        // The error is the line edit's description and marks it invalid.
        QAccessibleEvent described(edit_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        QAccessible::State changed;
        // In a state change event a set flag means that this state changed, not that it is now on,
        // so the same event serves for an error appearing and going.
        changed.invalid = true;
        QAccessibleStateChangeEvent marked(edit_, changed);
        QAccessible::updateAccessibility(&marked);
    }
    error_->setText(message.value_or(QString()));
    // An empty message takes no room below the field but still counts as an error for the border.
    error_->setVisible(message.has_value() && !message->isEmpty());
    QString state = QStringLiteral("idle");
    // The first match wins: disabled, then error, then focused. A focused field with an error
    // therefore keeps the error border.
    if (!isEnabled())
        state = QStringLiteral("disabled");
    else if (message)
        state = QStringLiteral("error");
    else if (edit_->hasFocus())
        state = QStringLiteral("focused");
    if (field_->property("state").toString() == state)
        return;
    field_->setProperty("state", state);
    // A style sheet does not look at a changed property by itself; unpolishing and polishing make
    // it match the rules again.
    field_->style()->unpolish(field_);
    field_->style()->polish(field_);
    field_->update();
}
