/*
 * Runs a labelled drop-down: a text field, an arrow and a popup list over an options model.
 * Opening shows the whole list, typing narrows it through filter(), and both go through showMenu()
 * and markRow(); a pick goes through choose(), which closes the list, updates the text and calls
 * onSelected. Keys and clicks of the field, text and popup come together in eventFilter(), where
 * handleMenuKey() decides which keys belong to the open list. The marked row is the list's current
 * index, separate from selected_, which changes when a value is selected. refreshState() must run
 * after a change of error, focus or enabled state, since it alone sets the field's look.
 */
#include "commons/controls/dropdown_menu_label_vertical.h"

#include "commons/controls/dropdown_accessible.h"
#include "commons/controls/dropdown_edit.h"
#include "commons/controls/form_label_line.h"
#include "commons/controls/icon_button.h"
#include "commons/forms/text_editing_controller.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// The state selectors match the property that refreshState() sets; a renamed state has to change
// in both places.
const QString fieldStyle = QStringLiteral(
    "#DropdownField { background: rgba(255, 255, 255, 0.078); border-radius: 10px;"
    " border: 1px solid transparent; }"
    "#DropdownField[state=\"focused\"] { border: 1px solid rgba(255, 255, 255, 0.6); }"
    "#DropdownField[state=\"error\"] { border: 1px solid #CF5758; }"
    "#DropdownField[state=\"disabled\"] { background: rgba(255, 255, 255, 0.04); }"
    "QLineEdit { background: transparent; border: none; padding: 0;"
    " selection-background-color: rgba(255, 255, 255, 0.3); }");
const QString popupStyle = QStringLiteral(
    "#DropdownMenu { background: #1C1C22; border: 1px solid rgba(255, 255, 255, 0.1);"
    " border-radius: 10px; }"
    "QListView { background: transparent; border: none; outline: none; padding: 4px; }"
    "QListView::item { color: #ECECEC; padding: 8px 10px; border-radius: 6px; }"
    "QListView::item:hover { background: rgba(255, 255, 255, 0.08); }"
    "QListView::item:selected { background: rgba(1, 120, 255, 0.35); color: white; }");
// Shared by the delegate, which gives a row this height, and showMenu(), which multiplies it to
// size the popup.
constexpr int rowHeight = 36;
constexpr int maxVisibleRows = 8;

// Every row of the list is one fixed height, stretched across the list.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(0, rowHeight);
    }
};

void installAccessibility()
{
    // The initialiser of a static local runs on the first call, so the factory is registered once
    // however many drop-downs are created.
    static const bool installed = [] {
        QAccessible::installFactory(DropdownAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed)
}
} // namespace

// A model or filter controller given in the options is used as it is, and a missing one is created
// as a child of this widget. Both initialisers read options_ after the parameter was moved into
// it, so options_ must stay declared before them in the class.
DropdownMenuLabelVertical::DropdownMenuLabelVertical(DropdownMenuOptions options, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , model_(options_.model ? options_.model : new DropdownOptionsModel(options_.entries, this))
    , filterController_(options_.filterController ? options_.filterController
                                                  : new TextEditingController({}, this))
    , labelLine_(nullptr)
    , information_(new QLabel(this))
    , field_(new QWidget(this))
    , edit_(new DropdownEdit(field_))
    , arrow_(new IconButton(IconButton::Icon::expandMore, 28, field_))
    , error_(new QLabel(this))
    , popup_(new QWidget(this, Qt::Popup))
    , list_(new QListView(popup_))
{
    installAccessibility();
    setObjectName(QStringLiteral("DropdownMenuLabelVertical"));
    // Giving the focus to the drop-down as a whole puts it in the text.
    setFocusProxy(edit_);
    labelLine_ = new FormLabelLine(options_.label, options_.information, nullptr, this);

    field_->setObjectName(QStringLiteral("DropdownField"));
    field_->setAttribute(Qt::WA_StyledBackground);
    field_->setStyleSheet(fieldStyle);
    field_->setMinimumHeight(48);
    field_->setCursor(Qt::PointingHandCursor);
    field_->installEventFilter(this);
    auto* fieldLayout = new QHBoxLayout(field_);
    fieldLayout->setContentsMargins(12, 6, 8, 6);
    fieldLayout->addWidget(edit_, 1);
    fieldLayout->addWidget(arrow_);
    edit_->setObjectName(QStringLiteral("DropdownEdit"));
    edit_->setFont(TextStyles::font(16));
    edit_->setPlaceholderText(options_.hintText);
    edit_->setReadOnly(!options_.enableFilter);
    edit_->installEventFilter(this);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::PlaceholderText, TextStyles::textPlaceholderStyle().color);
    edit_->setPalette(palette);
    arrow_->setObjectName(QStringLiteral("DropdownArrow"));
    // The combo box itself is the Tab stop; the arrow opens the same list.
    arrow_->setFocusPolicy(Qt::NoFocus);
    arrow_->setAccessibleName(options_.label);
    connect(arrow_, &IconButton::clicked, this,
            [this] { isMenuOpen() ? closeMenu() : openMenu(); });
    // textEdited comes from the user's typing and not from setText, so the controller and the text
    // can update each other without going round in a loop.
    connect(edit_, &QLineEdit::textEdited, filterController_, &TextEditingController::setText);
    connect(filterController_, &TextEditingController::textChanged, edit_,
            [this](const QString& text) {
                // While the user types, the controller echoes the same text back; setting it again
                // would move the cursor to the end.
                if (edit_->text() != text)
                    edit_->setText(text);
            });
    // Connected after the controller, so the controller already holds the new text when the list
    // is narrowed. Texts set by select() do not filter, for they emit no textEdited.
    connect(edit_, &QLineEdit::textEdited, this, &DropdownMenuLabelVertical::filter);

    popup_->setObjectName(QStringLiteral("DropdownMenu"));
    popup_->setAttribute(Qt::WA_StyledBackground);
    popup_->setStyleSheet(popupStyle);
    popup_->installEventFilter(this);
    // The list never takes the focus: keys reach the open list and are handed
    // on to the text unless they move through the list, pick or close it.
    popup_->setFocusPolicy(Qt::NoFocus);
    popup_->setFocusProxy(edit_);
    auto* popupLayout = new QVBoxLayout(popup_);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(list_);
    list_->setObjectName(QStringLiteral("DropdownMenuList"));
    list_->setFont(TextStyles::font(15));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setAccessibleName(options_.label);
    list_->setItemDelegate(new RowDelegate(list_));
    list_->setModel(model_);
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
    connect(list_, &QListView::activated, this,
            [this](const QModelIndex& index) { choose(index.row()); });
    connect(model_, &QAbstractItemModel::modelReset, this, &DropdownMenuLabelVertical::takeOptions);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(labelLine_);
    information_->setObjectName(QStringLiteral("DropdownInformationText"));
    information_->setTextFormat(Qt::PlainText);
    information_->setWordWrap(true);
    information_->setFont(TextStyles::font(13, QFont::Light));
    QPalette blue = information_->palette();
    blue.setColor(QPalette::WindowText, QColor::fromRgba(Colors::accent));
    information_->setPalette(blue);
    layout->addWidget(information_);
    setInformationText(options_.informationText);
    layout->addWidget(field_);
    error_->setObjectName(QStringLiteral("DropdownError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setFont(TextStyles::font(13));
    error_->setContentsMargins(12, 0, 12, 0);
    QPalette errorPalette = error_->palette();
    errorPalette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::fieldError));
    error_->setPalette(errorPalette);
    layout->addWidget(error_);

    setEnabled(model_->hasList());
    select(options_.initialSelection);
    // Text already in the controller replaces the label of the initial selection, while selected_
    // keeps the initial value.
    if (!filterController_->text().isEmpty())
        edit_->setText(filterController_->text());
    refreshState();
}

// Changes the value and the text without calling onSelected, so it can be used for setup. A value
// that is not among the options is still kept in selected_, but the text is emptied.
void DropdownMenuLabelVertical::select(const QVariant& value)
{
    selected_ = value;
    const int row = model_ ? model_->rowOf(value) : -1;
    if (row >= 0)
        edit_->setText(model_->labelAt(row));
    else
        edit_->clear();
}

void DropdownMenuLabelVertical::setErrorText(std::optional<QString> errorText)
{
    options_.errorText = std::move(errorText);
    refreshState();
}

void DropdownMenuLabelVertical::setInformationText(const std::optional<QString>& informationText)
{
    options_.informationText = informationText;
    information_->setText(informationText.value_or(QString()));
    information_->setVisible(informationText.has_value());
}

void DropdownMenuLabelVertical::takeOptions()
{
    // The rows behind an open list have been replaced, so it is closed before anything can be
    // picked from it. The selected value and the shown text stay as they are.
    closeMenu();
    setEnabled(model_ && model_->hasList());
}

int DropdownMenuLabelVertical::optionCount() const
{
    return list_->model()->rowCount();
}

void DropdownMenuLabelVertical::openMenu()
{
    if (!isEnabled())
        return;
    // An earlier filter may have left rows hidden; they have to be shown before showMenu() counts
    // them.
    for (int row = 0; row < optionCount(); ++row)
        list_->setRowHidden(row, false);
    showMenu();
    const int selectedRow = model_ ? model_->rowOf(selected_) : -1;
    // Marks the row of the selected value, or the first row if that value is not listed; -1 for an
    // empty list removes the mark.
    markRow(selectedRow >= 0 ? selectedRow : (optionCount() > 0 ? 0 : -1));
}

void DropdownMenuLabelVertical::closeMenu()
{
    popup_->hide();
}

bool DropdownMenuLabelVertical::isMenuOpen() const
{
    return popup_->isVisible();
}

void DropdownMenuLabelVertical::showMenu()
{
    int visibleRows = 0;
    for (int row = 0; row < optionCount(); ++row)
        visibleRows += list_->isRowHidden(row) ? 0 : 1;
    // Three visible rows give 3 * 36 + 10 = 118 pixels and twenty are held to 8, which gives 298
    // and leaves the rest to scrolling. The 10 covers the list's padding of 4 and the popup's
    // border of 1 at top and bottom.
    const int rows = std::clamp(visibleRows, 1, maxVisibleRows);
    popup_->resize(field_->width(), rows * rowHeight + 10);
    // The popup is a window of its own, so it is placed in global coordinates, 4 pixels below the
    // field.
    popup_->move(field_->mapToGlobal(QPoint(0, field_->height() + 4)));
    // While the user types, the open popup is just resized and moved.
    if (!popup_->isVisible())
        popup_->show();
    arrow_->setIcon(IconButton::Icon::expandLess);
}

void DropdownMenuLabelVertical::markRow(int row)
{
    // A negative row means no mark, as for an empty list.
    if (row < 0) {
        list_->selectionModel()->clear();
        return;
    }
    const QModelIndex index = list_->model()->index(row, 0);
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(index);
}

int DropdownMenuLabelVertical::markedRow() const
{
    const QModelIndex marked = list_->currentIndex();
    // A filtered-out row can still be the current index; treating it as unmarked keeps Return from
    // picking a row the user cannot see.
    return marked.isValid() && !list_->isRowHidden(marked.row()) ? marked.row() : -1;
}

// Moves in steps of visible rows and stops at the ends. With rows 1, 4 and 7 shown and 4 marked,
// one step down gives 7, and so does a step of 8. If the current row is not shown, moving down
// starts at the first shown row and moving up at the last.
void DropdownMenuLabelVertical::moveMark(int steps)
{
    QList<int> shown;
    for (int row = 0; row < optionCount(); ++row) {
        if (!list_->isRowHidden(row))
            shown.append(row);
    }
    if (shown.isEmpty())
        return;
    const qsizetype at = shown.indexOf(list_->currentIndex().row());
    const qsizetype next = at < 0 ? (steps > 0 ? 0 : shown.size() - 1)
                                  : std::clamp<qsizetype>(at + steps, 0, shown.size() - 1);
    markRow(shown.at(next));
}

void DropdownMenuLabelVertical::choose(int row)
{
    // The callers may pass -1 when no row is marked; nothing happens then and the menu stays open.
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    closeMenu();
    select(model_->valueAt(row));
    // Called last, when the list is closed and the value and text are already the new ones.
    if (options_.onSelected)
        options_.onSelected(selected_);
}

// Hides the rows whose label does not contain the text, ignoring case: "an" keeps "Canada" and
// hides "Peru". Typing alone does not change selected_; that takes a pick.
void DropdownMenuLabelVertical::filter(const QString& text)
{
    int firstShown = -1;
    for (int row = 0; row < optionCount(); ++row) {
        const QString label = list_->model()->index(row, 0).data().toString();
        list_->setRowHidden(row, !label.contains(text, Qt::CaseInsensitive));
        if (firstShown < 0 && !list_->isRowHidden(row))
            firstShown = row;
    }
    // An emptied text or one that matches nothing closes the list; Down opens
    // it whole again.
    if (text.isEmpty() || firstShown < 0) {
        closeMenu();
        return;
    }
    showMenu();
    // With the first match marked, Return picks it without a need for the arrow keys.
    markRow(firstShown);
}

// Handles a key for the open list. True means the key is used up; false means the caller should
// let the text have it, even if the menu was closed on the way.
bool DropdownMenuLabelVertical::handleMenuKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    switch (key) {
    case Qt::Key_Down:
        moveMark(1);
        return true;
    case Qt::Key_Up:
        if (alt)
            closeMenu();
        else
            moveMark(-1);
        return true;
    case Qt::Key_PageDown:
        // A page is as many rows as the popup shows at most.
        moveMark(maxVisibleRows);
        return true;
    case Qt::Key_PageUp:
        moveMark(-maxVisibleRows);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const int marked = markedRow(); marked >= 0)
            choose(marked);
        else
            closeMenu();
        return true;
    case Qt::Key_Space:
        // With filtering on, a space is part of the typed text; otherwise it picks the marked row.
        if (options_.enableFilter)
            return false;
        choose(markedRow());
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F4:
        closeMenu();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The list closes, but the key is passed on, so that Tab still moves the focus to the next
        // control.
        closeMenu();
        return false;
    default:
        return false;
    }
}

bool DropdownMenuLabelVertical::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The event is not consumed, so the text also gets its release.
    if ((watched == field_ || watched == edit_) && type == QEvent::MouseButtonRelease)
        openMenu();
    // A key sent on to the text passes this filter again as an event of edit_. If the menu is
    // still open, handleMenuKey() refuses the key a second time and it reaches the text; after Tab
    // the menu is closed and the key passes the checks for opening it.
    if (watched == popup_ && (type == QEvent::KeyPress || type == QEvent::InputMethod)) {
        // The open list holds the keyboard: what does not move through it or
        // close it is typed into the text.
        if (type == QEvent::InputMethod || !handleMenuKey(static_cast<QKeyEvent*>(event)))
            QCoreApplication::sendEvent(edit_, event);
        return true;
    }
    if (watched == edit_ && type == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (isMenuOpen())
            return handleMenuKey(keyEvent);
        const int key = keyEvent->key();
        // With the list closed, Down and F4 open it, and so does Space when the text is read-only;
        // other keys go to the text.
        if (key == Qt::Key_Down || key == Qt::Key_F4 ||
            (key == Qt::Key_Space && !options_.enableFilter)) {
            openMenu();
            return true;
        }
    }
    // Opening the popup can itself take the focus from the text with the popup reason; closing on
    // that would shut the list as it opens.
    if (watched == edit_ && type == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        closeMenu();
    if (watched == edit_ && (type == QEvent::FocusIn || type == QEvent::FocusOut))
        refreshState();
    // A popup also hides by itself on a click outside it, without closeMenu(), so the arrow is
    // turned back here for both ways.
    if (watched == popup_ && type == QEvent::Hide)
        arrow_->setIcon(IconButton::Icon::expandMore);
    // Enabling or disabling the drop-down reaches the field as its child, so the look follows
    // without a call at each setEnabled().
    if (watched == field_ && type == QEvent::EnabledChange)
        refreshState();
    return QWidget::eventFilter(watched, event);
}

void DropdownMenuLabelVertical::refreshState()
{
    error_->setText(options_.errorText.value_or(QString()));
    // An error text that is present but empty still gives the field its error border below,
    // without a message line.
    error_->setVisible(options_.errorText.has_value() && !options_.errorText->isEmpty());
    // The states exclude one another in this order: disabled, error, focused, idle. A focused
    // field with an error therefore keeps the error border.
    QString state = QStringLiteral("idle");
    if (!isEnabled())
        state = QStringLiteral("disabled");
    else if (options_.errorText)
        state = QStringLiteral("error");
    else if (edit_->hasFocus())
        state = QStringLiteral("focused");
    field_->setProperty("state", state);
    // A style sheet's property selectors are not evaluated again when the property changes; taking
    // the style off and applying it again makes the new state visible.
    field_->style()->unpolish(field_);
    field_->style()->polish(field_);
}
