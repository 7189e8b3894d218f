#pragma once

#include "builds/models/log_comparison.h"
#include "builds/views/info_box.h"

#include <optional>

class CustomElevatedButton;
class QLabel;

// Where two logs part ways, in an InfoBox: a line that tells how far the
// comparison is, then, once they part, the lines around that point from each
// log side by side (the first differing line marked) with a button under each
// that opens that log at the line.
class LogPartingPanel : public InfoBox {
    Q_OBJECT
public:
    explicit LogPartingPanel(QWidget* parent = nullptr);

    void setStateText(const QString& text);
    void setParting(const std::optional<LogParting>& parting, const QString& leftName,
                    const QString& rightName);

signals:
    // The user asks for that log at that line (counted from 0).
    void openRequested(LogComparison::Side side, qsizetype line);

private:
    struct Column {
        QLabel* heading;
        QLabel* lines;
        CustomElevatedButton* open;
    };
    Column makeColumn(LogComparison::Side side, const QString& name);
    void showColumn(Column& column, const QStringList& lines, const QString& name);

    QLabel* state_;
    QWidget* columns_;
    Column left_;
    Column right_;
    std::optional<LogParting> parting_;
};
