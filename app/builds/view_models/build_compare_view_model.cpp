/*
 * Runs the comparison of two builds as a series of replaceable runs. restart() cancels the current
 * run, installs a fresh Logs object and starts run(), which fetches both records and reads both
 * logs at the same time, then compares the logs in the background and waits for the failure scans.
 * Each coroutine holds its own share of its Logs, and a result reaches the model only while logs_
 * still points to that object, so a superseded run cannot overwrite a newer one. The getters
 * derive their rows from the current state on every call.
 */
#include "builds/view_models/build_compare_view_model.h"

#include "builds/models/build_failure_difference.h"
#include "builds/models/build_log.h"
#include "builds/models/compare_partner.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_failures.h"
#include "commons/utils/background.h"
#include "commons/utils/signal_or_gone.h"
#include "l10n/l10n.h"

#include <QPointer>
#include <algorithm>
#include <functional>

namespace {

// Left is 0 and right is 1 in all the two-element arrays here: fetched_, logs, failures and
// received.
int indexOf(LogComparison::Side side)
{
    return side == LogComparison::Side::left ? 0 : 1;
}

// A label of the detail screen without the colon that follows it there.
QString labelOf(const QString& text)
{
    // Trimmed before and after the colon goes: " Flavor : " becomes "Flavor :", then "Flavor ",
    // then "Flavor".
    QString label = text.trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label.trimmed();
}

QString valueText(const std::optional<QString>& value)
{
    // Only an absent value becomes "/"; a value that is present but empty stays empty.
    return value ? *value : QStringLiteral("/");
}

} // namespace

struct BuildCompareViewModel::Logs {
    Logs()
    {
        // Each scanner refers to the log of its own side, so the logs must exist before this loop
        // and are not replaced within a run.
        for (int side = 0; side < 2; ++side)
            failures[side] = std::make_unique<BuildFailures>(*logs[side]);
    }

    std::unique_ptr<BuildLog> logs[2] = {std::make_unique<BuildLog>(),
                                         std::make_unique<BuildLog>()};
    // Declared after the logs they scan, so that they go first.
    std::unique_ptr<BuildFailures> failures[2];
    // Shared on its own, so that the background comparison can keep the flag without keeping the
    // whole Logs object.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    qint64 received[2] = {0, 0};
};

BuildCompareViewModel::BuildCompareViewModel(BuildProvider& buildProvider, Build build,
                                             std::optional<Build> other, QObject* parent)
    : QObject(parent)
    , buildProvider_(buildProvider)
    , build_(std::move(build))
    , other_(std::move(other))
    , otherChosen_(other_.has_value())
    , logs_(std::make_shared<Logs>())
{
    connect(&buildProvider_, &BuildProvider::changed, this, &BuildCompareViewModel::followList);
    // If the list is not loaded yet, followList() makes this choice when it arrives.
    if (!other_ && buildProvider_.builds())
        other_ = defaultComparePartner(*buildProvider_.builds(), build_);
    restart();
}

BuildCompareViewModel::~BuildCompareViewModel()
{
    // Coroutines may outlive the model with their share of the logs; the flag tells them and the
    // background thread that the result is no longer wanted.
    logs_->cancelled->store(true);
}

std::optional<Build> BuildCompareViewModel::build(Side side) const
{
    // The freshly fetched record wins over the one handed in or taken from the list. restart()
    // clears both, so a record fetched for a former partner is not shown for the new one.
    const std::optional<Build>& fetched = fetched_[indexOf(side)];
    if (fetched)
        return fetched;
    return side == Side::left ? std::optional(build_) : other_;
}

QList<Build> BuildCompareViewModel::candidates() const
{
    QList<Build> builds;
    if (buildProvider_.builds()) {
        for (const Build& candidate : *buildProvider_.builds()) {
            // Keeps the first of several entries with the same key. Absent keys compare equal to
            // each other, so at most one build without a key is listed.
            const bool listed = std::any_of(builds.cbegin(), builds.cend(),
                                            [&](const Build& b) { return b.key == candidate.key; });
            if (candidate.key != build_.key && !listed)
                builds.append(candidate);
        }
    }
    // The current partner may be missing from the list; it is put first so that the choice in
    // effect can still be shown.
    if (other_ && std::none_of(builds.cbegin(), builds.cend(),
                               [this](const Build& b) { return b.key == other_->key; }))
        builds.prepend(*other_);
    return builds;
}

void BuildCompareViewModel::setOther(const Build& other)
{
    otherChosen_ = true;
    // Picking the same build again keeps the logs already read, but still counts as the user's
    // choice.
    if (other_ && other_->key == other.key)
        return;
    other_ = other;
    restart();
}

void BuildCompareViewModel::followList()
{
    // Once there is a partner, later changes of the list leave the comparison alone, so a newly
    // arrived build does not replace it halfway through.
    if (other_ || otherChosen_ || !buildProvider_.builds())
        return;
    other_ = defaultComparePartner(*buildProvider_.builds(), build_);
    if (other_)
        restart();
    else
        emit changed();
}

QList<BuildCompareViewModel::SettingRow> BuildCompareViewModel::settings() const
{
    const std::optional<Build> left = build(Side::left);
    const std::optional<Build> right = build(Side::right);
    const L10n texts;
    using Field = std::function<std::optional<QString>(const Build&)>;
    // The order here is the order of the rows. A new setting needs only a label and a function
    // that returns the value, or nothing when it is absent.
    const QList<std::pair<QString, Field>> fields = {
        {texts.buildDetailName(), [](const Build& b) { return b.name; }},
        {texts.buildDetailStatus(), [](const Build& b) { return b.status; }},
        {texts.buildDetailApp(), [](const Build& b) { return b.application; }},
        {texts.buildDetailBuildType(),
         [](const Build& b) -> std::optional<QString> {
             return b.buildType ? std::optional(b.buildType->text()) : std::nullopt;
         }},
        {texts.buildDetailFlutterVersion(), [](const Build& b) { return b.flutterVersion; }},
        {texts.buildDetailMode(), [](const Build& b) { return b.mode; }},
        {texts.buildDetailTarget(), [](const Build& b) { return b.target; }},
        {texts.buildDetailFlavor(), [](const Build& b) { return b.flavor; }},
        {texts.buildDetailMinSdk(), [](const Build& b) { return b.minSdk; }},
        {texts.buildDetailAppVersion(), [](const Build& b) { return b.appVersion; }},
        {texts.buildDetailBuildNumber(),
         [](const Build& b) -> std::optional<QString> {
             return b.buildNumber ? std::optional(QString::number(*b.buildNumber)) : std::nullopt;
         }},
        {texts.buildDetailCertificate(), [](const Build& b) { return b.certificate; }},
        {texts.buildDetailProfile(), [](const Build& b) { return b.profile; }},
        {texts.buildDetailCreator(), [](const Build& b) { return b.creator; }},
    };
    QList<SettingRow> rows;
    for (const auto& [label, field] : fields) {
        const std::optional<QString> leftValue = left ? field(*left) : std::nullopt;
        const std::optional<QString> rightValue = right ? field(*right) : std::nullopt;
        // The values themselves are compared, not their texts: "release" against an absent value
        // gives "release", "/" and a difference, and so does an absent value against an empty one.
        // Without a right build no row is marked.
        rows.append({labelOf(label), valueText(leftValue), valueText(rightValue),
                     right.has_value() && leftValue != rightValue});
    }
    return rows;
}

QList<DurationRow> BuildCompareViewModel::durations() const
{
    const std::optional<Build> left = build(Side::left);
    const std::optional<Build> right = build(Side::right);
    // Default durations stand in for a side that has no build.
    return durationsSideBySide(left ? BuildDurations::of(*left) : BuildDurations{},
                               right ? BuildDurations::of(*right) : BuildDurations{});
}

qint64 BuildCompareViewModel::loadedBytes() const
{
    // Each entry is a running total, so 300 bytes on the left and 200 on the right give 500. A
    // restart brings the sum back to 0.
    return logs_->received[0] + logs_->received[1];
}

BuildLog& BuildCompareViewModel::log(Side side)
{
    // The log belongs to the current run. Don't keep the reference across restart(), which gives
    // up the model's share of it.
    return *logs_->logs[indexOf(side)];
}

bool BuildCompareViewModel::failuresReady() const
{
    // Idle scanners alone are not enough: the state must also show that both logs were read and
    // compared.
    return logsState_ == LogsState::compared && logs_->failures[0]->isIdle() &&
           logs_->failures[1]->isIdle();
}

QList<BuildFailure> BuildCompareViewModel::errorsOnlyIn(Side side) const
{
    const std::optional<Build> failed = build(side);
    if (!failuresReady() || !failed || !failed->hasFailed())
        return {};
    const int index = indexOf(side);
    // The leading :: is needed because this method's own name hides the free function. 1 - index
    // is the other side: 0 gives 1, and 1 gives 0.
    return ::errorsOnlyIn(logs_->failures[index]->failures(),
                          logs_->failures[1 - index]->failures());
}

void BuildCompareViewModel::restart()
{
    // The old run is cancelled before its object is replaced, as afterwards the model no longer
    // holds its flag.
    logs_->cancelled->store(true);
    logs_ = std::make_shared<Logs>();
    for (const auto& failures : logs_->failures)
        connect(failures.get(), &BuildFailures::changed, this, &BuildCompareViewModel::changed);
    fetched_[0].reset();
    fetched_[1].reset();
    parting_.reset();
    logsState_ = LogsState::waiting;
    // Both keys are required because fetchRecord() and readLog() dereference them unchecked.
    // Without them the state stays waiting.
    if (build_.key && other_ && other_->key)
        run(logs_);
    emit changed();
}

QCoro::Task<> BuildCompareViewModel::run(std::shared_ptr<Logs> logs)
{
    const QPointer<BuildCompareViewModel> self(this);
    // Tells whether the model still exists and this run is still its latest. The pointer is tested
    // first, since after a co_await the model may be gone.
    const auto current = [&self, &logs] { return self && self->logs_ == logs; };
    logsState_ = LogsState::loading;
    // QCoro tasks start when they are called, so all four requests are under way before the first
    // co_await, and the order of waiting does not put them in sequence.
    QCoro::Task<bool> leftRecord = fetchRecord(logs, Side::left);
    QCoro::Task<bool> rightRecord = fetchRecord(logs, Side::right);
    QCoro::Task<APIResponse<BuildServices::FullLogEnd>> leftLog = readLog(logs, Side::left);
    QCoro::Task<APIResponse<BuildServices::FullLogEnd>> rightLog = readLog(logs, Side::right);
    // The result is ignored on purpose of the flow: a record that could not be fetched leaves
    // build() with the one it had, and the logs are compared all the same.
    co_await std::move(leftRecord);
    co_await std::move(rightRecord);
    const APIResponse<BuildServices::FullLogEnd> left = co_await std::move(leftLog);
    const APIResponse<BuildServices::FullLogEnd> right = co_await std::move(rightLog);
    // One check is enough for the four waits above, because nothing between them touches the
    // model.
    if (!current())
        co_return;
    // One unreadable log is enough to fail the run, as there is then nothing to compare the other
    // with.
    if (left.hasError || right.hasError) {
        logsState_ = LogsState::failed;
        emit changed();
        co_return;
    }
    logsState_ = LogsState::comparing;
    emit changed();
    const std::optional<LogParting> parting = co_await compareLogs(logs);
    if (!current())
        co_return;
    parting_ = parting;
    logsState_ = LogsState::compared;
    emit changed();
    // The failures' last scan may change nothing they tell: say when it is over.
    while (!failuresReady()) {
        // The model is looked at again only after both tests pass; a restart during the pause ends
        // this loop, and the new run has its own.
        if (!co_await sleepWhileAlive(this, failuresPollInterval) || !current())
            co_return;
    }
    emit changed();
}

QCoro::Task<APIResponse<BuildServices::FullLogEnd>>
BuildCompareViewModel::readLog(std::shared_ptr<Logs> logs, Side side)
{
    const QPointer<BuildCompareViewModel> self(this);
    const int index = indexOf(side);
    BuildServices::FullLogProgress progress = [self, logs, index](qint64 received) {
        // Tested before anything is written or signalled, so a cancelled run reports no more
        // progress.
        if (logs->cancelled->load())
            return false;
        logs->received[index] = received;
        if (self)
            emit self->logsProgress();
        return true;
    };
    // getLogs() gets a bare pointer to the log. The shared logs parameter in this coroutine's
    // frame keeps it valid until the reading ends, so it must stay passed by value.
    co_return co_await BuildServices::getLogs(*build(side)->key, logs->logs[index].get(),
                                              std::move(progress));
}

QCoro::Task<bool> BuildCompareViewModel::fetchRecord(std::shared_ptr<Logs> logs, Side side)
{
    const QPointer<BuildCompareViewModel> self(this);
    const APIResponse<Build> fetched = co_await BuildServices::fetchBuild(*build(side)->key);
    // An answer that comes after a restart is dropped, as it may describe a build no longer
    // compared.
    if (!self || self->logs_ != logs || fetched.hasError)
        co_return false;
    fetched_[indexOf(side)] = *fetched.data;
    emit changed();
    co_return true;
}

QCoro::Task<std::optional<LogParting>>
BuildCompareViewModel::compareLogs(std::shared_ptr<Logs> logs)
{
    // The pieces hold shares of the logs' blocks: the thread reads them even
    // if the logs are gone meanwhile.
    std::vector<std::string> keys;
    // The keys follow the order of the pieces, left then right, and are copied here so that the
    // thread does not need the model.
    for (const Side side : {Side::left, Side::right})
        keys.push_back(build(side)->key.value_or(QString()).toStdString());
    std::function<std::optional<LogParting>()> work = [left = logs->logs[0]->sharedPieces(0),
                                                       right = logs->logs[1]->sharedPieces(0),
                                                       cancelled = logs->cancelled, keys] {
        // Makes views without copying the bytes. They stay valid during the comparison because the
        // closure holds the pieces they point into.
        const auto views = [](const QList<BuildLog::SharedPiece>& pieces) {
            QList<QByteArrayView> bytes;
            bytes.reserve(pieces.size());
            for (const BuildLog::SharedPiece& piece : pieces)
                bytes.append(piece.bytes);
            return bytes;
        };
        return LogComparison::compare(views(left), views(right), keys, cancelled.get());
    };
    co_return co_await runInBackground<std::optional<LogParting>>(std::move(work));
}
