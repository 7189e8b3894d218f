#pragma once

#include <QWidget>

struct BuildFailure;
class BuildFailureSummary;
class QLabel;
class QTreeView;
class RoundedButton;

// The failure summary above the log: the first cause with what reported it,
// its file and line and a hint, the service's message, the actions on the
// cause ("Show in log", "Open", "Copy failure") and the counts of errors and
// warnings, which show and hide their table. Choosing the cause or a row of
// the table (click, Enter) asks for its lines in the log.
class BuildFailureSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit BuildFailureSummaryView(BuildFailureSummary& summary, QWidget* parent = nullptr);

    QTreeView* list() const { return list_; }

signals:
    void linesChosen(qsizetype firstLine, qsizetype lineCount);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showState();
    void choose(const BuildFailure& failure);

    BuildFailureSummary& summary_;
    QLabel* kind_;
    QLabel* cause_;
    QLabel* location_;
    QLabel* hint_;
    QLabel* serviceMessage_;
    RoundedButton* showInLog_;
    RoundedButton* open_;
    RoundedButton* copy_;
    RoundedButton* counts_;
    QTreeView* list_;
};
