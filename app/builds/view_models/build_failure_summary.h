#pragma once

#include "builds/models/build_failure.h"
#include "builds/models/project_file.h"

#include <QCoroTask>
#include <QObject>
#include <optional>

class BuildDetailViewModel;
class BuildFailuresTableModel;

// What the detail screen shows above the log of a failed build: the first
// cause recognised in the log (its message, what reported it, its file and
// line in the project, a hint for well-known causes), the service's own
// message about the failure, and how many errors and warnings the log holds,
// whose table it opens. A running build shows its errors as they appear.
// A cause whose file is in the project folder the build came from (started
// from this computer) can be opened in the editor; "Copy failure" puts the
// cause, its log lines and the build's settings on the clipboard as Markdown.
class BuildFailureSummary : public QObject {
    Q_OBJECT
public:
    // Lines of the log above a cause that the log panel shows with it.
    static constexpr int linesAboveShown = 3;
    // Lines of the log above a cause that a copied failure holds.
    static constexpr int linesAboveCopied = 10;

    explicit BuildFailureSummary(BuildDetailViewModel& detail, QObject* parent = nullptr);

    // A failed build with a cause or a message of the service, or a running
    // build with errors.
    bool isShown() const;
    const std::optional<BuildFailure>& cause() const { return cause_; }
    QString causeKind() const;
    // The cause's file and line: relative to the project when it is there,
    // else as the log gives it; empty without a file.
    QString causeLocation() const;
    std::optional<QString> hint() const;
    // The service's message about the failure; none when it has none.
    std::optional<QString> serviceMessage() const;
    // "N errors, M warnings"; empty while the log holds neither.
    QString countsText() const;
    BuildFailuresTableModel* table() const { return table_; }

    // The failure's file in the project, when the build came from this
    // computer and the file is one of the project's own.
    std::optional<ProjectFile> projectFileOf(const BuildFailure& failure) const;
    bool canOpenCause() const { return causeFile_.has_value(); }
    // Opens the failure's file at its line; a failure shows an error toast.
    QCoro::Task<> open(BuildFailure failure);
    QCoro::Task<> openCause();
    // The failure report of the cause as Markdown (see FailureTexts::markdown).
    QString causeMarkdown() const;
    void copyFailure();

signals:
    void changed();

private:
    void update();
    QString projectFolder() const;

    BuildDetailViewModel& detail_;
    BuildFailuresTableModel* table_;
    std::optional<BuildFailure> cause_;
    std::optional<ProjectFile> causeFile_;
};
