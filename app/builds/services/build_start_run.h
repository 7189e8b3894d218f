#pragma once

#include "builds/models/build.h"
#include "builds/models/start_progress.h"
#include "builds/packaging/project_packing.h"
#include "commons/http/api_request.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class TransferCancel;

// The transfer of one start: packs the project folder into its archive on a
// thread of its own, uploads the archive with the start settings and reports
// how far it has come. `cancel` stops the packing or the upload at once. The
// archive never outlives the run: it is deleted once sent, or when the run
// ends before.
class BuildStartRun : public QObject {
    Q_OBJECT
public:
    static constexpr const char* archiveName = ".app.zip";

    struct Result {
        PackResult packed;
        // The upload's answer; none when packing did not end ready.
        std::optional<APIResponse<Build>> answer;
        bool uploadCancelled = false;
        // The whole archive went out before the answer (or its failure) came.
        bool sentWhole = false;
    };

    BuildStartRun(QString folder, IgnoreRules rules, APIRequest::Fields fields,
                  QObject* parent = nullptr);
    ~BuildStartRun() override;

    // Packs, then uploads. Started once.
    QCoro::Task<Result> run();
    void cancel();
    // None until the run begins packing.
    const std::optional<StartProgress>& progress() const { return progress_; }

signals:
    void progressChanged();

private:
    QString archivePath() const;
    void showPackingProgress();
    void showUploadProgress(qint64 sent, qint64 total);

    QString folder_;
    IgnoreRules rules_;
    APIRequest::Fields fields_;
    std::optional<StartProgress> progress_;
    std::shared_ptr<ProjectPacking::State> packing_;
    QPointer<TransferCancel> upload_;
    bool leaving_ = false; // being destroyed
    QTimer packingPoll_;
    QElapsedTimer uploadClock_;
};
