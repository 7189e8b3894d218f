/*
 * Shows a data source one page at a time in a BaseCustomDataTable. A change of the source goes
 * through reloadSource, which drops the cached row widgets, and on to redraw, which puts the page
 * together from cached, new and blank rows and updates the footer. Paging calls redraw alone, so
 * rows built before are used again. The rows belong to this class, and the table must let go of
 * them before they are deleted.
 */
#include "commons/controls/base_custom_paginated_data_table.h"

#include "commons/controls/base_custom_data_table.h"
#include "commons/controls/custom_data_source.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/icon_button.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BaseCustomPaginatedDataTable::BaseCustomPaginatedDataTable(const QStringList& columns,
                                                           CustomDataSource* source,
                                                           QWidget* parent)
    : QWidget(parent)
    , table_(new BaseCustomDataTable(columns, this))
    , footer_(new QWidget(this))
    , range_(new QLabel(footer_))
    , previous_(new IconButton(IconButton::Icon::previous, 32, footer_))
    , next_(new IconButton(IconButton::Icon::next, 32, footer_))
    , columnCount_(columns.size())
{
    setObjectName(QStringLiteral("BaseCustomPaginatedDataTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(table_);
    layout->addWidget(footer_);

    footer_->setObjectName(QStringLiteral("PaginatedFooter"));
    range_->setObjectName(QStringLiteral("PageRange"));
    range_->setTextFormat(Qt::PlainText);
    range_->setFont(TextStyles::font(13));
    previous_->setObjectName(QStringLiteral("PreviousPage"));
    previous_->setToolTip(QStringLiteral("Previous page"));
    next_->setObjectName(QStringLiteral("NextPage"));
    next_->setToolTip(QStringLiteral("Next page"));
    auto* footerLayout = new QHBoxLayout(footer_);
    footerLayout->setContentsMargins(10, 0, 10, 0);
    footerLayout->setSpacing(8);
    footerLayout->addStretch();
    footerLayout->addWidget(range_);
    footerLayout->addSpacing(16);
    footerLayout->addWidget(previous_);
    footerLayout->addWidget(next_);
    connect(previous_, &IconButton::clicked, this, &BaseCustomPaginatedDataTable::previousPage);
    connect(next_, &IconButton::clicked, this, &BaseCustomPaginatedDataTable::nextPage);

    // Comes last because it redraws at once and needs the table, the footer and both buttons.
    setSource(source);
}

QScrollBar* BaseCustomPaginatedDataTable::horizontalScrollBar() const
{
    return table_->horizontalScrollBar();
}

void BaseCustomPaginatedDataTable::setSource(CustomDataSource* source)
{
    // The pointer is a QPointer, so a source that has been destroyed reads as null here.
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_)
        connect(source_, &CustomDataSource::changed, this,
                &BaseCustomPaginatedDataTable::reloadSource);
    reloadSource();
}

int BaseCustomPaginatedDataTable::rowsPerPage() const
{
    // No rows give 1, 4 rows give 4 and 25 rows give 10; the lower bound of 1 keeps pageTo from
    // dividing by zero.
    return std::max(1, std::min(maxRowsPerPage, rowCount_));
}

void BaseCustomPaginatedDataTable::pageTo(int rowIndex)
{
    // Rounds down to the start of a page: at 10 rows a page, index 27 becomes 20.
    firstRowIndex_ = rowIndex / rowsPerPage() * rowsPerPage();
    redraw();
}

void BaseCustomPaginatedDataTable::nextPage()
{
    pageTo(firstRowIndex_ + rowsPerPage());
}

void BaseCustomPaginatedDataTable::previousPage()
{
    pageTo(std::max(0, firstRowIndex_ - rowsPerPage()));
}

void BaseCustomPaginatedDataTable::reloadSource()
{
    rowCount_ = source_ ? source_->rowCount() : 0;
    // The table still points to the cached rows, so it is emptied before they are deleted.
    table_->setRows({});
    for (DataRowView* row : std::as_const(cache_))
        row->deleteLater();
    cache_.clear();
    redraw();
}

void BaseCustomPaginatedDataTable::redraw()
{
    // A source that shrank, or a step past the end, leads back one page at a time until there are
    // rows: with 25 rows, 30 goes back to 20. Index 0 ends the recursion even when the source is
    // empty.
    if (firstRowIndex_ > 0 && rowCount_ <= firstRowIndex_) {
        previousPage();
        return;
    }
    // The old blanks live until the table has its new rows, because setRows still hides and
    // disconnects those it drops.
    const QList<DataRowView*> oldBlanks = blanks_;
    blanks_.clear();
    QList<DataRowView*> rows;
    for (int index = firstRowIndex_; index < firstRowIndex_ + rowsPerPage(); ++index)
        rows.append(index < rowCount_ ? rowAt(index) : blankRow());

    const bool paged = rowCount_ > rowsPerPage();
    table_->setDividers(paged ? BaseCustomDataTable::DividerPlacement::belowEveryRow
                              : BaseCustomDataTable::DividerPlacement::aboveFromSecondRow,
                        1);
    // An empty source still counts one row per page, which would show as a blank line; the empty
    // list leaves just the heading.
    table_->setRows(rowCount_ == 0 ? QList<DataRowView*>{} : rows);
    for (DataRowView* blank : oldBlanks)
        blank->deleteLater();

    footer_->setVisible(paged);
    // Blank rows are not counted: the third page of 25 rows reads 21 to 25.
    const int last = std::min(firstRowIndex_ + rowsPerPage(), rowCount_);
    range_->setText(QStringLiteral("%1–%2 of %3").arg(firstRowIndex_ + 1).arg(last).arg(rowCount_));
    // A page button that stops leading anywhere hands the focus to the other.
    const bool hasPrevious = firstRowIndex_ > 0;
    const bool hasNext = firstRowIndex_ + rowsPerPage() < rowCount_;
    if (!hasNext && next_->hasFocus() && hasPrevious)
        previous_->setFocus(Qt::OtherFocusReason);
    if (!hasPrevious && previous_->hasFocus() && hasNext)
        next_->setFocus(Qt::OtherFocusReason);
    // Done after the focus has moved, since a widget loses the focus when it is disabled.
    FocusHandover::setEnabled(previous_, hasPrevious);
    FocusHandover::setEnabled(next_, hasNext);
}

DataRowView* BaseCustomPaginatedDataTable::rowAt(int index)
{
    // A missing index is inserted as null, and the reference lets the new row fill that same
    // entry.
    DataRowView*& row = cache_[index];
    if (!row)
        row = new DataRowView(source_->getRow(index));
    return row;
}

DataRowView* BaseCustomPaginatedDataTable::blankRow()
{
    CustomDataRow row;
    // One empty cell per column gives the blank row as many cells as a real one.
    for (int column = 0; column < columnCount_; ++column)
        row.cells.append(CustomDataCell{});
    auto* blank = new DataRowView(std::move(row));
    blank->setObjectName(QStringLiteral("BlankDataRow"));
    blanks_.append(blank);
    return blank;
}
