/*
 * Binds the search field, the dropdowns and the count line to the filter model in both directions.
 * A control's change goes to the model through changeFilter or setOrder, and the model's signals
 * bring the accepted criteria back through showCriteria, showApplications and showCount, so the
 * model alone holds the state. Dropdown values are encoded: -1 stands for no build type or for
 * list order, an empty string for any application, and column and direction share one number.
 */
#include "builds/views/builds_filter_bar.h"

#include "builds/models/start_options.h"
#include "builds/view_models/builds_filter_model.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/rounded_button.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

using Status = BuildsFilter::Status;

// The order choices: list order, then each column both ways.
constexpr int listOrder = -1;
// Packs column and direction into one number: column 2 gives 4 ascending and 5 descending. Any
// negative column gives listOrder, whatever the direction. The order dropdown's callback undoes
// this by halving and taking the remainder, so both must change together.
int orderValue(int column, Qt::SortOrder order)
{
    return column < 0 ? listOrder : column * 2 + (order == Qt::DescendingOrder ? 1 : 0);
}

QList<DropdownEntry> statusEntries()
{
    const L10n l10n;
    return {{int(Status::any), l10n.buildsListStatusAny()},
            {int(Status::running), l10n.buildsListStatusRunning()},
            {int(Status::succeeded), l10n.buildsListStatusSucceeded()},
            {int(Status::failed), l10n.buildsListStatusFailed()},
            {int(Status::stopped), l10n.buildsListStatusStopped()}};
}

// The entry values are build kinds as integers, with -1 in front for any type; the callback reads
// every negative value as no filter, so a real kind must not be negative.
QList<DropdownEntry> buildTypeEntries()
{
    QList<DropdownEntry> entries{{-1, L10n().buildsListBuildTypeAny()}};
    // buildKindOf is given the identifier with spaces for hyphens, so "a-b" is looked up as "a b".
    for (const StartOption& option : buildTypeMap())
        entries.append(
            {int(buildKindOf(
                 QString(option.identifier).replace(QLatin1Char('-'), QLatin1Char(' ')))),
             option.label});
    return entries;
}

// Puts list order first and then two entries per column, so three columns give seven entries. The
// headings are read once, when the bar is built, so later changes to them do not reach the
// dropdown.
QList<DropdownEntry> orderEntries(const QAbstractItemModel& builds)
{
    const L10n l10n;
    QList<DropdownEntry> entries{{listOrder, l10n.buildsListSortListOrder()}};
    for (int column = 0; column < builds.columnCount(); ++column) {
        const QString heading = builds.headerData(column, Qt::Horizontal).toString();
        entries.append(
            {orderValue(column, Qt::AscendingOrder), l10n.buildsListSortAscending(heading)});
        entries.append(
            {orderValue(column, Qt::DescendingOrder), l10n.buildsListSortDescending(heading)});
    }
    return entries;
}

} // namespace

BuildsFilterBar::BuildsFilterBar(BuildsFilterModel* model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , applicationOptions_(new DropdownOptionsModel(QList<DropdownEntry>{}, this))
    , countLine_(new QWidget(this))
    , count_(new QLabel(countLine_))
    , clear_(new RoundedButton(L10n().buildsListClearFilters(), countLine_))
{
    setObjectName(QStringLiteral("buildsListFilterBar"));
    const L10n l10n;
    search_ = new FormInputLabelInfoVertical(l10n.buildsListSearchLabel(), QUrl(),
                                             {.placeholder = l10n.buildsListSearchPlaceholder()});
    search_->setObjectName(QStringLiteral("buildsListSearch"));
    search_->input()->lineEdit()->setAccessibleName(l10n.buildsListSearchLabel());
    search_->input()->lineEdit()->setClearButtonEnabled(true);
    // Each edit of the text goes straight into the filter; no key is needed to start the search.
    connect(search_->input()->controller(), &TextEditingController::textChanged, this,
            [this](const QString& text) {
                changeFilter([&text](BuildsFilter& filter) { filter.search = text; });
            });
    // The shortcut belongs to the bar but works wherever the focus is in its window, which is Qt's
    // default for a QShortcut.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, &BuildsFilterBar::focusSearch);

    status_ = new DropdownMenuLabelVertical({.label = l10n.buildsListStatusFilterLabel(),
                                             .entries = statusEntries(),
                                             .initialSelection = int(Status::any),
                                             .onSelected = [this](const QVariant& value) {
                                                 changeFilter([&value](BuildsFilter& filter) {
                                                     filter.status =
                                                         static_cast<Status>(value.toInt());
                                                 });
                                             }});
    status_->setObjectName(QStringLiteral("buildsListStatusFilter"));
    buildType_ = new DropdownMenuLabelVertical(
        {.label = l10n.buildsListBuildTypeFilterLabel(),
         .entries = buildTypeEntries(),
         .initialSelection = -1,
         .onSelected = [this](const QVariant& value) {
             // The -1 of the any entry becomes an empty optional; other values are cast back to
             // the kind they were made from.
             changeFilter([&value](BuildsFilter& filter) {
                 filter.buildType = value.toInt() < 0
                                        ? std::nullopt
                                        : std::optional(static_cast<BuildKind>(value.toInt()));
             });
         }});
    buildType_->setObjectName(QStringLiteral("buildsListBuildTypeFilter"));
    // Unlike the other dropdowns this one has a replaceable options model and no initial
    // selection, because its entries depend on the builds loaded; showApplications fills it and
    // selects.
    application_ = new DropdownMenuLabelVertical({.label = l10n.buildsListApplicationFilterLabel(),
                                                  .model = applicationOptions_,
                                                  .enableFilter = true,
                                                  .onSelected = [this](const QVariant& value) {
                                                      // The any entry carries an empty string, which is
                                                      // stored as no filter and not as an application with
                                                      // an empty name.
                                                      changeFilter([&value](BuildsFilter& filter) {
                                                          filter.application =
                                                              value.toString().isEmpty()
                                                                  ? std::nullopt
                                                                  : std::optional(value.toString());
                                                      });
                                                  }});
    application_->setObjectName(QStringLiteral("buildsListApplicationFilter"));
    order_ = new DropdownMenuLabelVertical({.label = l10n.buildsListSortLabel(),
                                            .entries = orderEntries(*model),
                                            .initialSelection = listOrder,
                                            .onSelected = [this](const QVariant& value) {
                                                // A choice of 5 gives column 2, descending. The
                                                // negative choice is tested first because -1 / 2 is
                                                // 0 in C++, which would mean the first column
                                                // instead of list order.
                                                const int choice = value.toInt();
                                                model_->setOrder(choice < 0 ? -1 : choice / 2,
                                                                 choice % 2 ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder);
                                            }});
    order_->setObjectName(QStringLiteral("buildsListOrder"));

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(16);
    controls->addWidget(search_, 3, Qt::AlignTop);
    for (QWidget* dropdown : {status_, buildType_, application_, order_})
        controls->addWidget(dropdown, 2, Qt::AlignTop);

    count_->setObjectName(QStringLiteral("buildsListMatchCount"));
    count_->setTextFormat(Qt::PlainText);
    count_->setFont(TextStyles::font(14));
    clear_->setObjectName(QStringLiteral("buildsListClearFilters"));
    clear_->setFill(std::nullopt);
    clear_->setPadding(QMargins(14, 6, 14, 6));
    // Sets a default filter, which clears the search and all three filters at once. The order is
    // set through a separate call and is not passed here; the controls follow when the model
    // reports the change.
    connect(clear_, &RoundedButton::clicked, this, [this] { model_->setFilter({}); });
    auto* countRow = new QHBoxLayout(countLine_);
    countRow->setContentsMargins(0, 0, 0, 0);
    countRow->setSpacing(16);
    countRow->addWidget(count_);
    countRow->addWidget(clear_);
    countRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(controls);
    column->addWidget(countLine_);

    // Criteria, rows and matches are reported separately, so that new rows rebuild the application
    // list while a new match count only updates the line below.
    connect(model_, &BuildsFilterModel::criteriaChanged, this, &BuildsFilterBar::showCriteria);
    connect(model_, &QAbstractItemModel::modelReset, this, &BuildsFilterBar::showApplications);
    connect(model_, &BuildsFilterModel::matchesChanged, this, &BuildsFilterBar::showCount);
    // The first fill, since no signal has arrived yet. The applications come first so that
    // showCriteria finds their entries when it selects.
    showApplications();
    showCriteria();
}

void BuildsFilterBar::focusSearch()
{
    search_->input()->lineEdit()->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the next typing replace it.
    search_->input()->lineEdit()->selectAll();
}

// Applies the change to a copy of the whole filter and hands that back, so the other criteria stay
// as they are and the model sees one complete new value.
void BuildsFilterBar::changeFilter(const std::function<void(BuildsFilter&)>& change)
{
    BuildsFilter filter = model_->filter();
    change(filter);
    model_->setFilter(filter);
}

void BuildsFilterBar::showCriteria()
{
    const BuildsFilter& filter = model_->filter();
    // While the user types, the field already holds the text that comes back from the model.
    // Setting it again could move the cursor, so only a different text, as after clearing, is
    // written.
    if (search_->input()->text() != filter.search)
        search_->input()->setText(filter.search);
    status_->select(int(filter.status));
    buildType_->select(filter.buildType ? int(*filter.buildType) : -1);
    // The filter may name an application that is not among the entries; the list is rebuilt first
    // so that there is an entry to select.
    if (filter.application && applicationOptions_->rowOf(*filter.application) < 0)
        showApplications();
    application_->select(filter.application.value_or(QString()));
    order_->select(orderValue(model_->sortColumn(), model_->sortOrder()));
    showCount();
}

// The line takes no room while nothing is filtered, and its text is only renewed while it shows.
// The order does not count as filtering here.
void BuildsFilterBar::showCount()
{
    const bool filtering = !model_->filter().isEmpty();
    countLine_->setVisible(filtering);
    if (filtering)
        count_->setText(L10n().buildsListMatchCount(model_->matchCount(), model_->totalCount()));
}

// The applications of the builds, and the one filtered by even when no build
// has it any more.
void BuildsFilterBar::showApplications()
{
    QList<DropdownEntry> entries{{QString(), L10n().buildsListApplicationAny()}};
    QStringList names = model_->applications();
    const std::optional<QString>& filtered = model_->filter().application;
    // With applications A and B and a filter on C, the entries become any, C, A, B, so the active
    // filter can still be seen and undone.
    if (filtered && !names.contains(*filtered))
        names.prepend(*filtered);
    for (const QString& name : names)
        entries.append({name, name});
    applicationOptions_->setEntries(std::move(entries));
    // The entries have just been replaced, so the choice is made again from the filter, with an
    // empty string for any.
    application_->select(filtered.value_or(QString()));
}
