/*
 * Lays out the compare screen once and then repaints it from a BuildCompareViewModel, which
 * supplies both builds, the rows, the state of the logs and the errors. A choice in the drop-down
 * goes through chooseOther to the view model, whose changed signal drives showState to refill the
 * grids, the logs panel and the errors box. Progress of the logs takes a shorter way, straight to
 * showLogsState, and a change of the build provider refreshes the drop-down alone. A log line
 * asked for in the panel ends in openLog.
 */
#include "builds/views/build_compare_view.h"

#include "builds/models/build_durations.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/build_compare_view_model.h"
#include "builds/views/compared_log_dialog.h"
#include "builds/views/info_box.h"
#include "builds/views/log_parting_panel.h"
#include "builds/views/side_by_side_grid.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/forms/dropdown_options_model.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "shared_providers.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

using Side = LogComparison::Side;

std::optional<Build> otherOf(const BuildCompareRouteArgs& args)
{
    // The type is checked first because value() on a variant holding something else returns a
    // default Build, which would pass for a chosen one.
    if (args.other.metaType() != QMetaType::fromType<Build>())
        return std::nullopt;
    return args.other.value<Build>();
}

// How a build is named on this screen: its name, else its key.
QString shortName(const Build& build)
{
    return build.name.value_or(build.key.value_or(QStringLiteral("/")));
}

// A build in the drop-down: enough to tell it among many.
QString entryLabel(const Build& build)
{
    QStringList parts{shortName(build), build.key.value_or(QString()),
                      build.status.value_or(QString()),
                      build.finishTimeFormatted().value_or(QString())};
    // Absent parts leave no stray separators: a build named "App" with status "failed" but no key
    // or finish time reads "App · failed".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QString optionalDuration(const std::optional<qint64>& seconds)
{
    return seconds ? durationText(*seconds) : QStringLiteral("/");
}

// The label starts without a parent and is owned by the widget whose layout it is added to. Its
// text can be selected by mouse and keyboard, so that it can be copied.
QLabel* wrappedLine(const QString& name, QFont font)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

BuildCompareView::BuildCompareView(const BuildCompareRouteArgs& args, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildCompareView"));
    const L10n texts;
    viewModel_ = new BuildCompareViewModel(locator().get<SharedProviders>()->get<BuildProvider>(),
                                           args.build.value<Build>(), otherOf(args), this);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // Starts empty and is filled by showCandidates at the end of the constructor. It must exist
    // before the drop-down, which is given its pointer.
    candidates_ = new DropdownOptionsModel(QList<DropdownEntry>{}, this);
    other_ = new DropdownMenuLabelVertical(
        {.label = texts.buildCompareOtherLabel(),
         .model = candidates_,
         .enableFilter = true,
         .onSelected = [this](const QVariant& key) { chooseOther(key); }});
    other_->setObjectName(QStringLiteral("buildCompareOther"));
    other_->setAccessibleName(texts.buildCompareOtherLabel());
    other_->setMaximumWidth(640);
    column->addWidget(other_);
    noOther_ = wrappedLine(QStringLiteral("buildCompareNoOther"), TextStyles::font(15));
    noOther_->setText(texts.buildCompareNoOther());
    column->addWidget(noOther_);

    settings_ = new SideBySideGrid(texts.buildCompareSettingsTitle());
    settings_->setObjectName(QStringLiteral("buildCompareSettings"));
    durations_ = new SideBySideGrid(texts.buildCompareDurationsTitle());
    durations_->setObjectName(QStringLiteral("buildCompareDurations"));
    auto* grids = new QWidget;
    auto* gridRow = new QHBoxLayout(grids);
    gridRow->setContentsMargins(0, 0, 0, 0);
    gridRow->setSpacing(30);
    // The stretches 3 and 2 share the width, as far as minimum widths allow: of 1000 pixels left
    // after the spacing, the settings get 600 and the durations 400.
    gridRow->addWidget(settings_, 3, Qt::AlignTop);
    gridRow->addWidget(durations_, 2, Qt::AlignTop);
    column->addWidget(grids);

    logs_ = new LogPartingPanel;
    logs_->setObjectName(QStringLiteral("buildCompareLogs"));
    connect(logs_, &LogPartingPanel::openRequested, this, &BuildCompareView::openLog);
    column->addWidget(logs_);

    errorsBox_ = new InfoBox(texts.buildCompareErrorsTitle());
    errorsBox_->setObjectName(QStringLiteral("buildCompareErrorsBox"));
    errorsTitle_ =
        wrappedLine(QStringLiteral("buildCompareErrorsTitle"), TextStyles::font(15, QFont::Medium));
    errors_ = wrappedLine(QStringLiteral("buildCompareErrors"), TextStyles::font(15));
    // Messages can hold angle brackets, as in "List<int>", which QLabel would otherwise be free to
    // take for markup and swallow.
    errors_->setTextFormat(Qt::PlainText);
    // Lets the Tab key reach the errors. It has to follow wrappedLine, because QLabel resets its
    // focus policy when the text interaction flags are set.
    errors_->setFocusPolicy(Qt::StrongFocus);
    errorsBox_->addRow(errorsTitle_);
    errorsBox_->addRow(errors_);
    column->addWidget(errorsBox_);
    column->addStretch();

    BaseTabView::Params params;
    params.title = texts.buildCompareTitle();
    params.subtitle = texts.buildCompareSubTitle();
    params.body = body;
    auto* frame = new BaseTabView(std::move(params));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(viewModel_, &BuildCompareViewModel::changed, this, &BuildCompareView::showState);
    connect(viewModel_, &BuildCompareViewModel::logsProgress, this,
            &BuildCompareView::showLogsState);
    connect(&locator().get<SharedProviders>()->get<BuildProvider>(), &BuildProvider::changed, this,
            &BuildCompareView::showCandidates);
    // The signals report later changes only, so the first contents are put in by hand, once all
    // the widgets that these two methods touch exist.
    showCandidates();
    showState();
}

QString BuildCompareView::nameOf(Side side) const
{
    const std::optional<Build> build = viewModel_->build(side);
    return build ? shortName(*build) : QString();
}

// Replaces the entries and then selects the compared build again, in this order because the
// selection is made by key among the new entries. Without a compared build the selection is left
// alone.
void BuildCompareView::showCandidates()
{
    QList<DropdownEntry> entries;
    for (const Build& build : viewModel_->candidates())
        entries.append({build.key.value_or(QString()), entryLabel(build)});
    candidates_->setEntries(entries);
    if (const std::optional<Build> other = viewModel_->build(Side::right))
        other_->select(other->key.value_or(QString()));
}

void BuildCompareView::chooseOther(const QVariant& key)
{
    // The drop-down knows keys only, so the whole build is looked up among the current candidates.
    // A key that is no longer there changes nothing, and a build without a key never matches.
    for (const Build& build : viewModel_->candidates()) {
        if (build.key == key.toString()) {
            viewModel_->setOther(build);
            return;
        }
    }
}

void BuildCompareView::showState()
{
    const bool hasOther = viewModel_->build(Side::right).has_value();
    noOther_->setVisible(!hasOther);
    // The view model can hold another build than the drop-down shows, for instance one it proposed
    // itself. Comparing the keys first avoids refilling the entries on each repaint.
    if (hasOther && other_->selectedValue().toString() !=
                        viewModel_->build(Side::right)->key.value_or(QString()))
        showCandidates();

    const QString left = nameOf(Side::left);
    const QString right = nameOf(Side::right);
    QList<SideBySideGrid::Row> settings;
    for (const BuildCompareViewModel::SettingRow& row : viewModel_->settings())
        settings.append({row.label, row.left, row.right, row.differs});
    settings_->setHeadings(left, right);
    settings_->setRows(settings);

    QList<SideBySideGrid::Row> durations;
    for (const DurationRow& row : viewModel_->durations()) {
        // A row with an empty code stands for the build as a whole and has no status to be named
        // by.
        const QString label = row.code.isEmpty() ? L10n().buildCompareWholeBuild() : row.status;
        // Without a second build the right side is merely absent: 42 seconds against nothing would
        // count as different, so hasOther keeps such rows unmarked.
        durations.append({label, optionalDuration(row.left), optionalDuration(row.right),
                          hasOther && row.left != row.right});
    }
    durations_->setHeadings(left, right);
    durations_->setRows(durations);

    logs_->setVisible(hasOther);
    showLogsState();
    logs_->setParting(viewModel_->parting(), left, right);
    showErrors();
}

void BuildCompareView::showLogsState()
{
    const L10n texts;
    using State = BuildCompareViewModel::LogsState;
    switch (viewModel_->logsState()) {
    case State::waiting:
        logs_->setStateText(QString());
        break;
    case State::loading:
        // The size has one decimal and steps of 1000: 1500000 bytes read as 1.5 MB in an English
        // locale.
        logs_->setStateText(texts.buildCompareLogsLoading(
            QLocale().formattedDataSize(viewModel_->loadedBytes(), 1, QLocale::DataSizeSIFormat)));
        break;
    case State::comparing:
        logs_->setStateText(texts.buildCompareLogsComparing());
        break;
    case State::failed:
        logs_->setStateText(texts.buildCompareLogsFailed());
        break;
    case State::compared:
        logs_->setStateText(viewModel_->parting()
                                ? texts.buildCompareLogsPartAt(viewModel_->parting()->line + 1)
                                : texts.buildCompareLogsSame());
        break;
    }
}

void BuildCompareView::showErrors()
{
    const L10n texts;
    // The failed build of the two; the left one when both failed.
    std::optional<Side> failed;
    // The left side comes last so that it overwrites the right one when both builds failed.
    for (const Side side : {Side::right, Side::left}) {
        const std::optional<Build> build = viewModel_->build(side);
        if (build && build->hasFailed())
            failed = side;
    }
    // Errors of one build alone mean something only beside a second build, and they rest on the
    // logs, so the box is hidden when either is missing. It stays up while the logs are still on
    // their way.
    const bool shown = failed && viewModel_->build(Side::right) &&
                       viewModel_->logsState() != BuildCompareViewModel::LogsState::failed;
    errorsBox_->setVisible(shown);
    if (!shown)
        return;
    errorsTitle_->setText(texts.buildCompareErrorsOnly(nameOf(*failed)));
    if (!viewModel_->failuresReady()) {
        errors_->setText(texts.buildCompareErrorsLoading());
        return;
    }
    const QList<BuildFailure> only = viewModel_->errorsOnlyIn(*failed);
    QStringList lines;
    for (const BuildFailure& failure : only) {
        const QString location =
            failure.path.isEmpty()
                ? QString()
                : failure.path + (failure.line > 0
                                      ? QLatin1Char(':') + QString::number(failure.line)
                                      : QString());
        lines.append(location.isEmpty() ? failure.message
                                        : texts.buildFailureOneLine(location, failure.message));
    }
    errors_->setText(lines.isEmpty() ? texts.buildCompareNoNewErrors()
                                     : lines.join(QLatin1Char('\n')));
    // A screen reader would otherwise take the label's whole text as its name. The heading becomes
    // the name and the errors its description.
    errors_->setAccessibleName(errorsTitle_->text());
    errors_->setAccessibleDescription(errors_->text());
}

// The panel sends only a side and a line; the log itself and the name for it are fetched here, at
// the moment of opening.
void BuildCompareView::openLog(Side side, qsizetype line)
{
    openComparedLog(this, viewModel_->log(side), nameOf(side), line);
}
