#pragma once

#include "apple_development/models/application.h"
#include "commons/controls/base_tab_view.h"

#include <QCoroTask>

class ApplicationsProvider;
class CustomPaginatedDataTable;
class ListStateArea;
class QVBoxLayout;

// The applications of the user: the New application button, the table (ten
// rows a page, each with a delete icon that asks first) with the "Contact us"
// line under it and, below, the loading, failed or empty state of the list.
class ApplicationsListView : public BaseTabView {
    Q_OBJECT
public:
    explicit ApplicationsListView(QWidget* parent = nullptr);

private:
    struct Parts {
        QWidget* body;
        QWidget* data;
        QVBoxLayout* tableSlot;
        ListStateArea* state;
    };
    ApplicationsListView(Parts parts, QWidget* parent);
    static Parts makeParts();

    void refresh();
    static constexpr int actionsColumn = 5;
    QWidget* deleteButton(const Application& application);
    QCoro::Task<> confirmDelete(Application application);

    ApplicationsProvider& provider_;
    QWidget* data_;
    QVBoxLayout* tableSlot_;
    ListStateArea* state_;
    CustomPaginatedDataTable* table_ = nullptr;
};
