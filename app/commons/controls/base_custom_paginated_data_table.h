#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class BaseCustomDataTable;
class CustomDataSource;
class DataRowView;
class IconButton;
class QLabel;
class QScrollBar;

// The paging layer over the table core: shows the rows of one page of a data
// source (blank rows fill the last page), and a footer with the range and the
// previous and next buttons when there is more than one page.
class BaseCustomPaginatedDataTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxRowsPerPage = 10;

    BaseCustomPaginatedDataTable(const QStringList& columns, CustomDataSource* source,
                                 QWidget* parent = nullptr);

    // Observes another source (not owned); the page position is kept.
    void setSource(CustomDataSource* source);

    int firstRowIndex() const { return firstRowIndex_; }
    int rowCount() const { return rowCount_; }
    int rowsPerPage() const;

    void pageTo(int rowIndex);
    void nextPage();
    void previousPage();

    QScrollBar* horizontalScrollBar() const;

private:
    void reloadSource();
    void redraw();
    DataRowView* rowAt(int index);
    DataRowView* blankRow();

    BaseCustomDataTable* table_;
    QWidget* footer_;
    QLabel* range_;
    IconButton* previous_;
    IconButton* next_;
    QPointer<CustomDataSource> source_;
    int firstRowIndex_ = 0;
    int rowCount_ = 0;
    int columnCount_;
    QHash<int, DataRowView*> cache_;
    QList<DataRowView*> blanks_;
};
