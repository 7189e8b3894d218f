#pragma once

#include "commons/controls/dropdown_entry.h"

#include <QList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class FormLabelLine;
class IconButton;
class QLabel;
class QLineEdit;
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
// its space, whose arrow points down when closed and up when open. With the
// filter enabled, typing narrows the entries to those whose label contains it.
class DropdownMenuLabelVertical : public QWidget {
    Q_OBJECT
public:
    explicit DropdownMenuLabelVertical(DropdownMenuOptions options, QWidget* parent = nullptr);

    QVariant selectedValue() const { return selected_; }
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
    void refreshState();

    DropdownMenuOptions options_;
    TextEditingController* filterController_;
    FormLabelLine* labelLine_;
    QWidget* field_;
    QLineEdit* edit_;
    IconButton* arrow_;
    QLabel* error_;
    QWidget* popup_;
    QListWidget* list_;
    QVariant selected_;
};
