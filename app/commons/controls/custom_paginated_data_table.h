#pragma once

#include <QWidget>

class CustomDataTable;
class IconButton;
class PagedTableModel;
class QLabel;

// A CustomDataTable over a paged model, with a footer under it showing the
// range of the page and the previous and next buttons, when there is more
// than one page.
class CustomPaginatedDataTable : public QWidget {
    Q_OBJECT
public:
    explicit CustomPaginatedDataTable(PagedTableModel* model, QWidget* parent = nullptr);

    CustomDataTable* table() const { return table_; }
    PagedTableModel* model() const { return model_; }
    // Turns to the page of the first row whose text holds `reading` and puts
    // the keyboard focus on that row; false when no row does.
    bool focusRowReading(const QString& reading);

private:
    void showPage();

    PagedTableModel* model_;
    CustomDataTable* table_;
    QWidget* footer_;
    QLabel* range_;
    IconButton* previous_;
    IconButton* next_;
};
