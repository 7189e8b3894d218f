/*
 * Builds a dialog card over a dimmed backdrop, keeps the keyboard inside it while it is open and
 * reports once how it was closed. The constructor leaves it hidden; open() notes where the focus
 * was, covers the window and picks the first control. Buttons, close icon, Escape and outside
 * clicks lead to finish(), which hands the focus back, schedules the deletion and emits the
 * result. The destructor emits an empty result if finish() has not run. defaultModalFunction wraps
 * this sequence in a coroutine that callers can await.
 */
#include "commons/controls/default_modal.h"

#include "commons/controls/back_navigation.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_submit.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/modal_result.h"
#include "commons/controls/reading_order.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QApplication>
#include <QCoroSignal>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {
QLabel* textLabel(const QString& text, const QFont& font, QRgb colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}
} // namespace

DefaultModal::DefaultModal(QWidget* window, const QString& title, const QString& content,
                           const QString& cancelText, const QString& confirmText,
                           QWidget* contentWidget, bool noSelection,
                           Button::Action onConfirmPressed)
    : QWidget(window)
    , card_(new QWidget(this))
    , confirm_(new Button(confirmText, true, QColor::fromRgba(Colors::accent), true,
                          std::move(onConfirmPressed), card_))
{
    setObjectName(QStringLiteral("DefaultModal"));
    setAccessibleName(title);
    card_->setObjectName(QStringLiteral("DefaultModalCard"));
    card_->setAttribute(Qt::WA_StyledBackground);
    card_->setStyleSheet(
        QStringLiteral("#DefaultModalCard { background: rgba(27, 27, 33, 0.97);"
                       " border: 1px solid rgba(255, 255, 255, 0.08); border-radius: 15px; }"));
    card_->setFixedWidth(cardWidth);
    auto* shadow = new QGraphicsDropShadowEffect(card_);
    shadow->setBlurRadius(48);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, 170));
    card_->setGraphicsEffect(shadow);

    auto* centring = new QVBoxLayout(this);
    centring->setContentsMargins(24, 24, 24, 24);
    centring->addWidget(card_, 0, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(32, 24, 24, 28);
    layout->setSpacing(0);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(16);
    QLabel* titleLabel =
        textLabel(title, TextStyles::font(20, QFont::Bold), Colors::heading, card_);
    titleLabel->setObjectName(QStringLiteral("DefaultModalTitle"));
    heading->addWidget(titleLabel, 1, Qt::AlignVCenter);
    auto* closeIcon = new IconButton(IconButton::Icon::close, 32, card_);
    closeIcon->setObjectName(QStringLiteral("DefaultModalClose"));
    closeIcon->setAccessibleName(L10n().defaultModalClose());
    heading->addWidget(closeIcon, 0, Qt::AlignTop);
    layout->addLayout(heading);
    layout->addSpacing(16);

    if (contentWidget) {
        // The card becomes the parent, so the widget is destroyed together with the dialog.
        contentWidget->setParent(card_);
        layout->addWidget(contentWidget);
        // A dialog asking for text is a form: Ctrl+Return confirms it.
        if (contentWidget->findChild<QLineEdit*>())
            FormSubmit::byCtrlReturn(confirm_);
    } else {
        QLabel* contentLabel = textLabel(content, TextStyles::font(18), Colors::text, card_);
        contentLabel->setObjectName(QStringLiteral("DefaultModalContent"));
        contentLabel->setContentsMargins(0, 0, 8, 0);
        layout->addWidget(contentLabel);
    }
    layout->addSpacing(40);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 8, 0);
    buttons->setSpacing(20);
    buttons->addStretch();
    if (!noSelection) {
        auto* cancel = new Button(cancelText, false, std::nullopt, true, {}, card_);
        cancel->setObjectName(QStringLiteral("DefaultModalCancel"));
        buttons->addWidget(cancel);
        connect(cancel, &Button::closeRequested, this, &DefaultModal::finish);
    }
    confirm_->setObjectName(QStringLiteral("DefaultModalConfirm"));
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);

    connect(confirm_, &Button::closeRequested, this, &DefaultModal::finish);
    // The buttons send their own result to finish, but the icon's click carries none, so it is
    // turned into a no here.
    connect(closeIcon, &IconButton::clicked, this, [this] { finish(false); });
    // The dialog is not in a layout of the window, so it watches the window's resizes to go on
    // covering it.
    window->installEventFilter(this);
    hide();
}

DefaultModal::~DefaultModal()
{
    // Reached unfinished when the window is destroyed with the dialog open: whoever waits for the
    // result still gets one. The flag is set before the signal, so that a slot calling finish()
    // finds nothing left to do.
    if (!finished_) {
        finished_ = true;
        emit finished(std::nullopt);
    }
}

void DefaultModal::setCardWidth(int width)
{
    card_->setFixedWidth(width);
}

void DefaultModal::open()
{
    // A dialog that replaces another gives the focus back, when it closes, to
    // where the first one found it.
    previousFocus_ = QApplication::focusWidget();
    // Walks up from the focused widget to a dialog around it. If a button opened dialog A and a
    // control in A opens this one, the button is remembered, not the control in A, which may be
    // gone by then.
    for (QWidget* holder = previousFocus_; holder; holder = holder->parentWidget()) {
        if (auto* other = qobject_cast<DefaultModal*>(holder)) {
            previousFocus_ = other->previousFocus_;
            break;
        }
    }
    // The screen is the ancestor whose direct parent is a BackNavigation; if there is none,
    // previousScreen_ stays null and finish() has no fallback.
    for (QWidget* holder = previousFocus_; holder; holder = holder->parentWidget()) {
        if (holder->parentWidget() && dynamic_cast<BackNavigation*>(holder->parentWidget())) {
            previousScreen_ = holder;
            break;
        }
    }
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // An input of the content takes what is typed; otherwise the safe choice
    // holds the focus, so that Return never confirms by chance.
    QWidget* first = card_->findChild<QWidget*>(QStringLiteral("DefaultModalCancel"));
    // Takes the first input that can be typed in: read-only ones, ones outside the Tab order and
    // ones hidden within the card are passed over. With neither such an input nor a cancel button,
    // the focus goes to the confirm button.
    for (QLineEdit* edit : card_->findChildren<QLineEdit*>()) {
        if (!edit->isReadOnly() && (edit->focusPolicy() & Qt::TabFocus) &&
            edit->isVisibleTo(card_)) {
            first = edit;
            break;
        }
    }
    (first ? first : confirm_)->setFocus(Qt::OtherFocusReason);
}

void DefaultModal::finish(std::optional<bool> result)
{
    // Several ways of closing can follow one another before the deletion takes place; the first
    // one decides the result.
    if (finished_)
        return;
    finished_ = true;
    // Only the dialog that holds the focus gives it back: one opened above
    // it meanwhile keeps it.
    QWidget* focused = QApplication::focusWidget();
    // Must be worked out before hide(), which itself moves the focus away from a hidden widget. No
    // focus at all counts as held, so that the keyboard is not left without a place.
    const bool holdsFocus = !focused || isAncestorOf(focused);
    hide();
    if (holdsFocus && previousFocus_ && previousFocus_->isVisible())
        previousFocus_->setFocus(Qt::OtherFocusReason);
    else if (holdsFocus && previousScreen_)
        FocusHandover::giveTo(previousScreen_);
    // The deletion waits for the event loop, so slots of the signal below can still use the dialog
    // and its content.
    deleteLater();
    emit finished(result);
}

bool DefaultModal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// Qt passes a Tab that a widget does not handle up to its parents, which would lead into the
// window behind. Answering here ends that climb at the dialog; false is returned just when the
// card has nothing to focus.
bool DefaultModal::focusNextPrevChild(bool next)
{
    if (ReadingOrder::moveFocus(card_, next, true))
        return true;
    // Not on a stop of the card yet: its first one.
    const QList<QWidget*> stops = ReadingOrder::stops(card_);
    if (stops.isEmpty())
        return false;
    (next ? stops.first() : stops.last())
        ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void DefaultModal::keyPressEvent(QKeyEvent* event)
{
    // Arrives here when the focused control has not used the key itself, and gives the same answer
    // as the close icon.
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DefaultModal::mousePressEvent(QMouseEvent* event)
{
    // Presses that the card's own widgets ignore also end up here, hence the test against the
    // card's area. The base class is not called, so the press stays accepted and does not reach
    // the screen behind.
    if (barrierDismissible_ && !card_->geometry().contains(event->position().toPoint()))
        finish(std::nullopt);
}

void DefaultModal::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x99));
}

// The texts are taken by value because the coroutine can outlive the caller's strings while it is
// suspended; copies live in its frame.
QCoro::Task<std::optional<bool>> defaultModalFunction(QWidget* screen, QString title,
                                                      QString content, QString cancelText,
                                                      QString confirmText, QWidget* contentWidget,
                                                      bool noSelection,
                                                      Button::Action onConfirmPressed)
{
    auto* modal = new DefaultModal(screen->window(), title, content, cancelText, confirmText,
                                   contentWidget, noSelection, std::move(onConfirmPressed));
    ModalResult result;
    // Connected before open(), so that no result can be emitted without a receiver. The receiver
    // lives in the coroutine's frame and stays there across the wait.
    QObject::connect(modal, &DefaultModal::finished, &result, &ModalResult::decided);
    modal->open();
    const std::optional<std::optional<bool>> decided =
        co_await qCoro(&result, &ModalResult::decided);
    // The outer optional tells whether a signal came, the inner one is the dialog's answer; both
    // kinds of empty reach the caller as none.
    co_return decided.value_or(std::nullopt);
}
