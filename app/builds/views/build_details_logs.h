#pragma once

#include "builds/view_models/build_detail_view_model.h"

#include <QCoroTask>
#include <QWidget>

class BuildLog;
class IconButton;
class LogTextView;
class QLabel;
class QLineEdit;
class RoundedButton;

// The logs panel: a "Logs" header strip with the log's controls (reconnection
// notice, find, save, follow, and for an ended build reload) over a 400-pixel
// box holding the log. While the
// full log loads, a line under the header says so with the bytes so far; a
// log cut at the download cap, or whose reading failed part-way, says so there
// too. Ctrl+F
// opens the find bar, Ctrl+S saves the whole log to a file the user chooses.
// While the log is empty Find and Save are off, and an ended build whose log
// is empty says it has none.
class BuildDetailsLogs : public QWidget {
    Q_OBJECT
public:
    explicit BuildDetailsLogs(BuildLog& log, QWidget* parent = nullptr);

    // The height of the header strip above the log, with its find bar open.
    static constexpr int headerHeight = 96;

    LogTextView* view() const { return view_; }
    // The log box takes this height, and never less than its own minimum.
    void setViewHeight(int height);
    void setReconnecting(bool reconnecting);
    // The full log loads (with the bytes arrived so far), or holds only its beginning.
    void setFullLogState(bool loading, qint64 received,
                         BuildDetailViewModel::FullLogShortfall shortfall);
    // Shows the reload button (the build ended), enabled when no reading runs.
    void setReloadable(bool shown, bool enabled);
    // The name Save proposes for the file.
    void setSaveName(const QString& fileName) { saveName_ = fileName; }
    void openFind();
    QCoro::Task<> saveLog();

signals:
    // The user asked to read the full log again.
    void reloadRequested();

private:
    QWidget* buildHeader();
    QWidget* buildFindBar();
    void closeFind();
    void showFindResult(bool found);
    void showEmptiness();

    BuildLog& log_;
    LogTextView* view_;
    QLabel* reconnecting_ = nullptr;
    QLabel* fullLogState_ = nullptr;
    RoundedButton* follow_ = nullptr;
    RoundedButton* reload_ = nullptr;
    RoundedButton* find_ = nullptr;
    RoundedButton* save_ = nullptr;
    QLabel* empty_ = nullptr;
    bool ended_ = false;
    bool loadingFullLog_ = false;
    QString saveName_ = QStringLiteral("build.log");
    QWidget* findBar_ = nullptr;
    QLineEdit* findInput_ = nullptr;
    QLabel* noMatch_ = nullptr;
};
