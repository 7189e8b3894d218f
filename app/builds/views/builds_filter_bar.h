#pragma once

#include <QWidget>
#include <functional>

class BuildsFilterModel;
struct BuildsFilter;
class DropdownMenuLabelVertical;
class DropdownOptionsModel;
class FormInputLabelInfoVertical;
class QLabel;
class RoundedButton;

// Above the builds table: the search (Ctrl+F), the status, build type and
// application filters and the order, then, while a search or a filter is on,
// "N of M builds" and "Clear filters". It edits the BuildsFilterModel and
// shows what it holds.
class BuildsFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit BuildsFilterBar(BuildsFilterModel* model, QWidget* parent = nullptr);

    // Puts the keyboard focus in the search.
    void focusSearch();

private:
    void showCriteria();
    void showCount();
    void showApplications();
    void changeFilter(const std::function<void(BuildsFilter&)>& change);

    BuildsFilterModel* model_;
    FormInputLabelInfoVertical* search_;
    DropdownMenuLabelVertical* status_;
    DropdownMenuLabelVertical* buildType_;
    DropdownOptionsModel* applicationOptions_;
    DropdownMenuLabelVertical* application_;
    DropdownMenuLabelVertical* order_;
    QWidget* countLine_;
    QLabel* count_;
    RoundedButton* clear_;
};
