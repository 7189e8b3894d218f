#pragma once

#include "commons/controls/dropdown_entry.h"

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class DropdownEdit;
class FormLabelLine;
class IconButton;
class QKeyEvent;
class QLabel;
class QListWidget;
class TextEditingController;

// The parameters of a DropdownMenuLabelVertical (designated initialisers).
struct DropdownMenuOptions {
    QString label{};
    QUrl information{};
    // None disables the drop-down; an empty list is enabled and opens empty.
    std::optional<QList<DropdownEntry>> entries{};
    QVariant initialSelection{};
    // The typed filter text; not owned, the control makes its own when none.
    TextEditingController* filterController = nullptr;
    bool enableFilter = false;
    QString hintText{};
    std::optional<QString> errorText{};
    std::function<void(const QVariant&)> onSelected{};
    std::optional<QString> informationText{};
};

// A label line, an optional blue information text, then a drop-down as wide as
// its space, whose arrow points down when closed and up when open.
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
    void select(const QVariant& value);
    void setErrorText(std::optional<QString> errorText);

    void openMenu();
    void closeMenu();
    bool isMenuOpen() const;
    // The open menu's list, one item per entry (filtered ones hidden).
    QListWidget* menu() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int row);
    void filter(const QString& text);
    void showMenu();
    void markRow(int row);
    void moveMark(int steps);
    // A key while the list is open; false for keys that belong to the text.
    bool handleMenuKey(QKeyEvent* event);
    void refreshState();

    DropdownMenuOptions options_;
    TextEditingController* filterController_;
    FormLabelLine* labelLine_;
    QWidget* field_;
    DropdownEdit* edit_;
    IconButton* arrow_;
    QLabel* error_;
    QWidget* popup_;
    QListWidget* list_;
    QVariant selected_;
};
