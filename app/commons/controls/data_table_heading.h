#pragma once

#include <QHeaderView>

// The heading row of a CustomDataTable: the column titles centred in their
// columns' areas on a rounded band as wide as the table's content.
class DataTableHeading : public QHeaderView {
    Q_OBJECT
public:
    explicit DataTableHeading(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Width a title needs.
    static int titleWidth(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
};
