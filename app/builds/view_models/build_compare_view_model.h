#pragma once

#include "builds/models/build.h"
#include "builds/models/build_durations.h"
#include "builds/models/build_failure.h"
#include "builds/models/log_comparison.h"
#include "builds/services/build_services.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

class BuildFailures;
class BuildLog;
class BuildProvider;

// The state of the compare screen: a build and the build it is compared with
// (by default the latest succeeded build of its application before it; the
// user may pick any other), both records fetched again, their settings and
// durations side by side, their full logs read as streams and compared on a
// thread of their own, and the errors that only a failed one of them has.
// Picking another build starts the comparison again. Notifies `changed`, and
// `logsProgress` as the logs arrive.
class BuildCompareViewModel : public QObject {
    Q_OBJECT
public:
    using Side = LogComparison::Side;
    // How often the end of the failures' scan is looked for once the logs are compared.
    static constexpr auto failuresPollInterval = std::chrono::milliseconds(100);
    enum class LogsState { waiting, loading, comparing, compared, failed };

    struct SettingRow {
        QString label;
        QString left;
        QString right;
        bool differs = false;
    };

    BuildCompareViewModel(BuildProvider& buildProvider, Build build, std::optional<Build> other,
                          QObject* parent = nullptr);
    ~BuildCompareViewModel() override;

    // The build on that side as last fetched; none on the right before a build
    // to compare with is known.
    std::optional<Build> build(Side side) const;
    // The builds the user may compare with: the list's, the build itself left out.
    QList<Build> candidates() const;
    // Compares with that build from now on.
    void setOther(const Build& other);

    // The settings of both builds; absent values read "/".
    QList<SettingRow> settings() const;
    QList<DurationRow> durations() const;

    LogsState logsState() const { return logsState_; }
    // Bytes of both logs read so far.
    qint64 loadedBytes() const;
    // Once compared: where the logs part ways, or none when they do not.
    const std::optional<LogParting>& parting() const { return parting_; }
    BuildLog& log(Side side);
    // Once both logs are scanned: the errors of that build, when it failed,
    // that the other build's log does not have.
    bool failuresReady() const;
    QList<BuildFailure> errorsOnlyIn(Side side) const;

signals:
    void changed();
    void logsProgress();

private:
    // What one run of the comparison reads into; replaced when it starts again,
    // so that a reading still under way writes into nothing.
    struct Logs;

    void restart();
    QCoro::Task<> run(std::shared_ptr<Logs> logs);
    QCoro::Task<APIResponse<BuildServices::FullLogEnd>> readLog(std::shared_ptr<Logs> logs,
                                                                Side side);
    QCoro::Task<bool> fetchRecord(std::shared_ptr<Logs> logs, Side side);
    QCoro::Task<std::optional<LogParting>> compareLogs(std::shared_ptr<Logs> logs);
    void followList();

    BuildProvider& buildProvider_;
    Build build_;
    std::optional<Build> other_;
    bool otherChosen_ = false;
    std::optional<Build> fetched_[2];
    std::shared_ptr<Logs> logs_;
    LogsState logsState_ = LogsState::waiting;
    std::optional<LogParting> parting_;
};
