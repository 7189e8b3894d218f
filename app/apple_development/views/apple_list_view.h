#pragma once

#include "apple_development/models/developer_account.h"
#include "commons/controls/base_tab_view.h"

#include <QCoroTask>

class AppleProvider;
class CustomPaginatedDataTable;
class ListStateArea;
class QVBoxLayout;

// The developer accounts of the user: the Add button, the table (ten rows a
// page, each with a delete icon that asks first) and, under it, the loading,
// failed or empty state of the shared list.
class AppleListView : public BaseTabView {
    Q_OBJECT
public:
    explicit AppleListView(QWidget* parent = nullptr);

private:
    struct Parts {
        QWidget* body;
        QVBoxLayout* tableSlot;
        ListStateArea* state;
    };
    AppleListView(Parts parts, QWidget* parent);
    static Parts makeParts();

    void refresh();
    static constexpr int actionsColumn = 5;
    QWidget* deleteButton(const DeveloperAccount& account);
    QCoro::Task<> confirmDelete(DeveloperAccount account);

    AppleProvider& provider_;
    QVBoxLayout* tableSlot_;
    ListStateArea* state_;
    CustomPaginatedDataTable* table_ = nullptr;
};
