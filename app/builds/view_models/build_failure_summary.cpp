/*
 * Keeps a copy of the log's first cause and of the project file it points to, and turns them into
 * texts, an opened file or a Markdown report. A change of the failures or of the build runs
 * update(), which renews that copy and emits changed(). Getters combine the copy with the build as
 * the detail view model holds it at the moment of the call. The location and canOpenCause() rest
 * on the file found by the last lookup, while open() looks its file up afresh.
 */
#include "builds/view_models/build_failure_summary.h"

#include "builds/models/build_log.h"
#include "builds/models/failure_hint.h"
#include "builds/models/failure_texts.h"
#include "builds/models/project_folders.h"
#include "builds/services/project_file_opener.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/build_failures.h"
#include "builds/view_models/build_failures_table_model.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/clipboard.h"
#include "platform/notifications.h"
#include "platform/preferences.h"

#include <QPointer>
#include <algorithm>

namespace {

// A log line in a copied failure is cut at this many characters.
constexpr qsizetype longestCopiedLine = 1000;

bool sameFailure(const std::optional<BuildFailure>& a, const std::optional<BuildFailure>& b)
{
    // Two absent causes are the same; an absent and a present one are not, so a first cause that
    // appears or vanishes counts as a change.
    if (!a || !b)
        return !a && !b;
    return a->logLine == b->logLine && a->message == b->message && a->path == b->path &&
           a->line == b->line;
}

} // namespace

BuildFailureSummary::BuildFailureSummary(BuildDetailViewModel& detail, QObject* parent)
    : QObject(parent)
    , detail_(detail)
    , table_(new BuildFailuresTableModel(detail.failures(), this))
{
    setObjectName(QStringLiteral("BuildFailureSummary"));
    // The table connected itself to the same signal in its constructor, and slots run in the order
    // of connection, so its rows are current by the time changed() goes out from here.
    connect(&detail_.failures(), &BuildFailures::changed, this, &BuildFailureSummary::update);
    connect(&detail_, &BuildDetailViewModel::changed, this, &BuildFailureSummary::update);
    // Takes in a cause that was recognised before this object existed, as no signal will come for
    // it.
    update();
}

void BuildFailureSummary::update()
{
    const std::optional<BuildFailure> cause = detail_.failures().firstCause();
    if (!sameFailure(cause, cause_)) {
        cause_ = cause;
        // Changes of the build that leave the cause alone arrive here too, so the file is looked
        // up only for a different cause.
        causeFile_ = cause_ ? projectFileOf(*cause_) : std::nullopt;
    }
    // Emitted even with the same cause, because isShown(), the counts and the service's message
    // also depend on the build and the failure counts.
    emit changed();
}

QString BuildFailureSummary::projectFolder() const
{
    const Build& opened = detail_.openedBuild();
    // The folder that came with the opened build wins; an absent or empty one falls back to the
    // folder that ProjectFolders gives for the build's key.
    if (opened.projectFolder && !opened.projectFolder->isEmpty())
        return *opened.projectFolder;
    return ProjectFolders(*locator().get<Preferences>()).of(opened.key.value_or(QString()));
}

bool BuildFailureSummary::isShown() const
{
    const std::optional<Build>& build = detail_.lastBuildInfo();
    if (!build || detail_.isLoading())
        return false;
    if (build->hasFailed())
        return cause_ || serviceMessage();
    // Warnings alone don't show a running build: 0 errors and 4 warnings stay hidden, 1 error is
    // enough. A build that neither failed nor runs is hidden whatever its log holds.
    return BuildDetailViewModel::isRunning(*build) && detail_.failures().errorCount() > 0;
}

QString BuildFailureSummary::causeKind() const
{
    return cause_ ? FailureTexts::kindName(cause_->kind) : QString();
}

QString BuildFailureSummary::causeLocation() const
{
    if (!cause_)
        return {};
    return FailureTexts::location(causeFile_ ? causeFile_->relativePath : cause_->path,
                                  cause_->line);
}

std::optional<QString> BuildFailureSummary::hint() const
{
    return cause_ ? failureHint(*cause_) : std::nullopt;
}

std::optional<QString> BuildFailureSummary::serviceMessage() const
{
    const std::optional<Build>& build = detail_.lastBuildInfo();
    // A message of nothing but white space counts as none, so it can't make isShown() true by
    // itself.
    if (!build || !build->hasFailed() || !build->errorMessage ||
        build->errorMessage->trimmed().isEmpty())
        return std::nullopt;
    return build->errorMessage->trimmed();
}

QString BuildFailureSummary::countsText() const
{
    const BuildFailures& failures = detail_.failures();
    if (failures.errorCount() == 0 && failures.warningCount() == 0)
        return {};
    return L10n().buildFailureCounts(failures.errorCount(), failures.warningCount());
}

std::optional<ProjectFile> BuildFailureSummary::projectFileOf(const BuildFailure& failure) const
{
    return ProjectFile::find(projectFolder(), failure.path);
}

// The failure is taken by value: the coroutine keeps its own copy while it waits, even if update()
// replaces cause_ or the table drops the row meanwhile.
QCoro::Task<> BuildFailureSummary::open(BuildFailure failure)
{
    QPointer<BuildFailureSummary> self(this);
    const std::optional<ProjectFile> file = projectFileOf(failure);
    if (!file)
        co_return;
    const std::optional<QString> problem =
        co_await ProjectFileOpener::open(file->localPath, failure.line);
    // The summary may be destroyed while the file is being opened; then a problem is dropped
    // without a toast.
    if (self && problem)
        locator().get<Notifications>()->showErrorToast(*problem, Notifications::errorDuration);
}

QCoro::Task<> BuildFailureSummary::openCause()
{
    if (cause_)
        co_await open(*cause_);
}

QString BuildFailureSummary::causeMarkdown() const
{
    if (!cause_)
        return {};
    const BuildLog& log = detail_.logs();
    QStringList context;
    const qsizetype first = std::max<qsizetype>(0, cause_->logLine - linesAboveCopied);
    // A line count of 0 still copies the cause's own line. The log may have been replaced by a
    // shorter one before the failures tell of it, so the end is held to the present log; the loop
    // then may copy no lines.
    const qsizetype end =
        std::min(log.lineCount(), cause_->logLine + std::max<qsizetype>(1, cause_->lineCount));
    for (qsizetype line = first; line < end; ++line) {
        QString text = log.line(line);
        if (text.size() > longestCopiedLine)
            text = text.left(longestCopiedLine) + QStringLiteral("…");
        context << text;
    }
    // Until a first fetch succeeds, the report describes the build as it was opened.
    FailureTexts::Report report{detail_.lastBuildInfo().value_or(detail_.openedBuild()), *cause_,
                                causeLocation(), context};
    return FailureTexts::markdown(report);
}

void BuildFailureSummary::copyFailure()
{
    if (!cause_)
        return;
    locator().get<Clipboard>()->setText(causeMarkdown());
    locator().get<Notifications>()->showTextToast(L10n().buildFailureCopied(),
                                                  Notifications::defaultDuration);
}
