#pragma once

#include "commons/forms/dropdown_options_model.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class DropdownEdit;
class FormLabelLine;
class IconButton;
class QKeyEvent;
class QLabel;
class QListView;
class TextEditingController;

// The parameters of a DropdownMenuLabelVertical (designated initialisers).
struct DropdownMenuOptions {
    QString label{};
    QUrl information{};
    // Fixed options, kept in a model of the control's own. None disables the
    // drop-down; an empty list is enabled and opens empty.
    std::optional<QList<DropdownEntry>> entries{};
    // Options that change while the drop-down shows them, in place of
    // `entries`; not owned.
    DropdownOptionsModel* model = nullptr;
    QVariant initialSelection{};
    // The typed text, kept both ways with the drop-down's text; not owned,
    // the control makes its own when none.
    TextEditingController* filterController = nullptr;
    bool enableFilter = false;
    QString hintText{};
    std::optional<QString> errorText{};
    std::function<void(const QVariant&)> onSelected{};
    std::optional<QString> informationText{};
};

// A label line, an optional blue information text, then a drop-down as wide as
// its space, whose arrow points down when closed and up when open. Its list
// shows the options model; a new list of options is taken in place, keeping
// the text, the selection and the keyboard focus.
//
// A combo box with completion: the keyboard focus stays in the text while the
// list is open. With the filter enabled, typing narrows the list to the
// entries whose label contains the text and marks the first of them; Up and
// Down move through the shown entries, Return picks the marked one, Escape
// closes the list and keeps the text, Tab closes it and moves on. Down (or
// Space without the filter) opens the whole list at the selected entry.
class DropdownMenuLabelVertical : public QWidget {
    Q_OBJECT
public:
    explicit DropdownMenuLabelVertical(DropdownMenuOptions options, QWidget* parent = nullptr);

    QString label() const { return options_.label; }
    QVariant selectedValue() const { return selected_; }
    std::optional<QString> errorText() const { return options_.errorText; }
    // Selects the option of `value` and shows its label; no option clears the text.
    void select(const QVariant& value);
    // A selection made elsewhere (the form's state, whose text the drop-down
    // follows): the list opens at it, the text stays as it is.
    void followSelection(const QVariant& value) { selected_ = value; }
    void setErrorText(std::optional<QString> errorText);
    void setInformationText(const std::optional<QString>& informationText);

    void openMenu();
    void closeMenu();
    bool isMenuOpen() const;
    // The open menu's list, one row per option (filtered ones hidden).
    QListView* menu() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The options model was reset: the list closes, the drop-down is enabled
    // when there is a list at all.
    void takeOptions();
    int optionCount() const;
    void choose(int row);
    void filter(const QString& text);
    void showMenu();
    void markRow(int row);
    void moveMark(int steps);
    // The marked row while it is shown, else -1.
    int markedRow() const;
    // A key while the list is open; false for keys that belong to the text.
    bool handleMenuKey(QKeyEvent* event);
    void refreshState();

    DropdownMenuOptions options_;
    QPointer<DropdownOptionsModel> model_;
    TextEditingController* filterController_;
    FormLabelLine* labelLine_;
    QLabel* information_;
    QWidget* field_;
    DropdownEdit* edit_;
    IconButton* arrow_;
    QLabel* error_;
    QWidget* popup_;
    QListView* list_;
    QVariant selected_;
};
