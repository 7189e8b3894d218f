#pragma once

#include "builds/models/build.h"
#include "commons/controls/base_tab_view.h"

#include <QCoroTask>

class BuildsFilterBar;
class BuildsFilterModel;
class BuildsListViewModel;
class BuildsTableModel;
class QAbstractButton;
class BuildsListData;
class ListStateArea;
class QVBoxLayout;

// The builds of the user: the refresh and "Start new build" buttons, the
// search and filters, the table (a row opens the build's detail screen and
// shows, on return, the build as that screen last saw it, or starts a
// finished build again) or, when nothing matches, a way to clear the filters
// and, under it, the loading view, the failure view with its retry, or the
// welcome page when there is no build yet.
class BuildsListView : public BaseTabView {
    Q_OBJECT
public:
    explicit BuildsListView(QWidget* parent = nullptr);

    BuildsListViewModel* viewModel() const { return viewModel_; }

private:
    struct Parts {
        QWidget* body;
        QWidget* actions;
        QAbstractButton* refresh;
        QVBoxLayout* tableSlot;
        ListStateArea* state;
    };
    BuildsListView(Parts parts, QWidget* parent);
    static Parts makeParts();

    void redraw();
    void makeTable();
    void showMatches();
    QCoro::Task<> openBuild(Build build);

    BuildsListViewModel* viewModel_;
    QWidget* actions_;
    QVBoxLayout* tableSlot_;
    ListStateArea* state_;
    BuildsTableModel* model_;
    BuildsFilterModel* filter_;
    // Made with the first list shown.
    BuildsFilterBar* filterBar_ = nullptr;
    BuildsListData* table_ = nullptr;
    QWidget* noMatch_ = nullptr;
};
