/*
 * Stacks a table over a footer, both fed by the same PagedTableModel. The buttons only ask the
 * model to turn the page; its pageChanged signal then leads to showPage(), which works out the
 * range text and the buttons again. No page position is kept here, so a page turned elsewhere
 * updates the footer in the same way.
 */
#include "commons/controls/custom_paginated_data_table.h"

#include "commons/controls/custom_data_table.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/icon_button.h"
#include "commons/utils/paged_table_model.h"
#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CustomPaginatedDataTable::CustomPaginatedDataTable(PagedTableModel* model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , table_(new CustomDataTable(model, CustomDataTable::pagedDividerThickness, this))
    , footer_(new QWidget(this))
    , range_(new QLabel(footer_))
    , previous_(new IconButton(IconButton::Icon::previous, 32, footer_))
    , next_(new IconButton(IconButton::Icon::next, 32, footer_))
{
    setObjectName(QStringLiteral("CustomPaginatedDataTable"));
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
    previous_->setToolTip(L10n().dataTablePreviousPage());
    next_->setObjectName(QStringLiteral("NextPage"));
    next_->setToolTip(L10n().dataTableNextPage());
    auto* footerLayout = new QHBoxLayout(footer_);
    footerLayout->setContentsMargins(10, 0, 10, 0);
    footerLayout->setSpacing(8);
    footerLayout->addStretch();
    footerLayout->addWidget(range_);
    footerLayout->addSpacing(16);
    footerLayout->addWidget(previous_);
    footerLayout->addWidget(next_);
    connect(previous_, &IconButton::clicked, model_, &PagedTableModel::previousPage);
    connect(next_, &IconButton::clicked, model_, &PagedTableModel::nextPage);
    connect(model_, &PagedTableModel::pageChanged, this, &CustomPaginatedDataTable::showPage);
    // Fills the footer for the page the model is already on, before any signal comes.
    showPage();
}

void CustomPaginatedDataTable::showPage()
{
    const int first = model_->firstRecord();
    const int count = model_->recordCount();
    footer_->setVisible(model_->isPaged());
    // The last page can be short: with 23 records, 10 to a page and first at 20, last is min(30,
    // 23) = 23 and the range runs from 21 to 23.
    const int last = std::min(first + model_->rowsPerPage(), count);
    range_->setText(L10n().dataTablePageRange(first + 1, last, count));
    // A page button that stops leading anywhere hands the focus to the other.
    const bool hasPrevious = first > 0;
    // With 20 records and 10 to a page, the page starting at 10 has no next one, since 20 < 20 is
    // false.
    const bool hasNext = first + model_->rowsPerPage() < count;
    if (!hasNext && next_->hasFocus() && hasPrevious)
        previous_->setFocus(Qt::OtherFocusReason);
    if (!hasPrevious && previous_->hasFocus() && hasNext)
        next_->setFocus(Qt::OtherFocusReason);
    FocusHandover::setEnabled(previous_, hasPrevious);
    FocusHandover::setEnabled(next_, hasNext);
}

bool CustomPaginatedDataTable::focusRowReading(const QString& reading)
{
    // Each step is the first record of a page: 0, 10 and 20 for 23 records at 10 to a page. The
    // loop relies on rowsPerPage() being above 0 to come to an end.
    for (int record = 0; record < model_->recordCount(); record += model_->rowsPerPage()) {
        model_->pageTo(record);
        // Rows count from the top of the page just turned to, which is what rowText() and
        // focusRow() work with.
        for (int row = 0; row < model_->rowCount(); ++row) {
            // Part of the text is enough and the first match wins, so an empty reading matches the
            // first row.
            if (table_->rowText(row).contains(reading)) {
                table_->focusRow(row);
                return true;
            }
        }
    }
    // A failed search ends on the first page, not on the page shown before the call.
    model_->pageTo(0);
    return false;
}
