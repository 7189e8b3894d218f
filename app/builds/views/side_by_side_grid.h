#pragma once

#include "builds/views/info_box.h"

#include <QList>

class QGridLayout;
class QLabel;

// Values of two builds side by side in an InfoBox: a heading row with the two
// builds' names, then one row per value with its label; a row whose values
// differ is marked, for the eye and for screen readers. Rows are replaced as
// a whole.
class SideBySideGrid : public InfoBox {
    Q_OBJECT
public:
    struct Row {
        QString label;
        QString left;
        QString right;
        bool differs = false;
    };

    explicit SideBySideGrid(const QString& title, QWidget* parent = nullptr);

    void setHeadings(const QString& left, const QString& right);
    void setRows(const QList<Row>& rows);
    // The labels of the rows marked as differing.
    QStringList differingLabels() const;

private:
    QLabel* cell(const QString& text, bool strong, bool differs);

    QGridLayout* grid_;
    QLabel* leftHeading_;
    QLabel* rightHeading_;
    QList<QWidget*> cells_;
    QStringList differing_;
};
