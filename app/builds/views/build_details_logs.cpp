/*
 * Puts a header, a status line, a find bar and the text view around one `BuildLog`, and saves that
 * log to a file. The log's `appended` and `replaced` signals and the setters called from outside
 * meet in `showEmptiness`, which decides between the view and the empty notice and whether finding
 * and saving are possible. Searches from the input, the buttons and the keys run in the view, and
 * their results end in `showFindResult`. Saving is a coroutine that has to cope with the panel
 * vanishing while the file dialog is open.
 */
#include "builds/views/build_details_logs.h"

#include "builds/models/build_log.h"
#include "builds/views/log_text_view.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/rounded_button.h"
#include "commons/controls/scroll_into_view.h"
#include "commons/http/http_limits.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/file_dialogs.h"
#include "platform/notifications.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSaveFile>
#include <QShortcut>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLogsPanel, "quorix.builds.logs")

namespace {

// The view's starting height, and the least that `setViewHeight` allows.
constexpr int boxHeight = 400;
constexpr QRgb headerColour = 0xFF2A2A2E;

// The header strip: dark, with rounded upper corners.
class HeaderStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF area(rect());
        // The shape reaches 12 pixels below the strip and the clip cuts that part off, so the
        // lower corners stay square. In a strip 44 high the path is 56 high, and its lower
        // rounding begins at 44, outside the clip.
        path.addRoundedRect(area.adjusted(0, 0, 0, 12), 12, 12);
        painter.setClipRect(area);
        painter.fillPath(path, QColor::fromRgba(headerColour));
    }
};

RoundedButton* smallButton(const QString& text, const QString& name)
{
    auto* button = new RoundedButton(text);
    button->setObjectName(name);
    button->setPadding(QMargins(12, 4, 12, 4));
    button->setLabelFont(TextStyles::font(13, QFont::Medium));
    // Reached with Tab but not focused by a click, so clicking one leaves the keyboard focus where
    // it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Sends Enter and Shift+Enter of the find input to next and previous, Escape to close.
class FindKeys : public QObject {
public:
    FindKeys(QLineEdit* input, std::function<void(bool forward)> step, std::function<void()> close)
        : QObject(input)
        , step_(std::move(step))
        , close_(std::move(close))
    {
        input->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift turns the direction round: plain Enter passes true for forward, Shift+Enter
            // false.
            step_(!(key->modifiers() & Qt::ShiftModifier));
            // Returning true keeps the key from the input and from the widgets above it, so Escape
            // closes the find bar and does nothing further there.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close_();
            return true;
        }
        return false;
    }

private:
    std::function<void(bool)> step_;
    std::function<void()> close_;
};

} // namespace

// The order matters: `view_` exists before `buildHeader` and `buildFindBar` connect to it, and
// `showEmptiness` runs last because it touches the buttons, the find bar and the empty notice.
BuildDetailsLogs::BuildDetailsLogs(BuildLog& log, QWidget* parent)
    : QWidget(parent)
    , log_(log)
    , view_(new LogTextView(log))
{
    setObjectName(QStringLiteral("BuildDetailsLogs"));
    view_->setFixedHeight(boxHeight);
    view_->setAccessibleName(L10n().buildDetailLogsViewName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    fullLogState_ = new QLabel;
    fullLogState_->setObjectName(QStringLiteral("logsFullLogState"));
    fullLogState_->setFont(TextStyles::font(13));
    fullLogState_->setWordWrap(true);
    fullLogState_->setContentsMargins(16, 0, 12, 8);
    // Without this the label would not paint the header's colour behind its text, and the strip
    // would look broken between header and view.
    fullLogState_->setAutoFillBackground(true);
    QPalette statePalette = fullLogState_->palette();
    statePalette.setColor(QPalette::Window, QColor::fromRgba(headerColour));
    fullLogState_->setPalette(statePalette);
    fullLogState_->hide();
    layout->addWidget(fullLogState_);
    layout->addWidget(buildFindBar());
    empty_ = new QLabel(L10n().buildDetailLogsEmpty());
    empty_->setObjectName(QStringLiteral("logsEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setFont(TextStyles::font(15));
    empty_->setMinimumHeight(120);
    empty_->hide();
    layout->addWidget(empty_);
    layout->addWidget(view_);
    connect(&log_, &BuildLog::appended, this, &BuildDetailsLogs::showEmptiness);
    connect(&log_, &BuildLog::replaced, this, &BuildDetailsLogs::showEmptiness);

    auto* findShortcut = new QShortcut(QKeySequence::Find, this, this, &BuildDetailsLogs::openFind);
    // Window context makes the shortcut work wherever the focus is in the window, not just inside
    // this panel.
    findShortcut->setContext(Qt::WindowShortcut);
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // `saveLog` guards its own use of the panel.
    auto* saveShortcut = new QShortcut(QKeySequence::Save, this, [this] { saveLog(); });
    saveShortcut->setContext(Qt::WindowShortcut);
    // The follow button appears once the view stops following the log, and goes when following
    // resumes.
    connect(view_, &LogTextView::followingChanged, this,
            [this](bool following) { follow_->setVisible(!following); });
    showEmptiness();
}

QWidget* BuildDetailsLogs::buildHeader()
{
    auto* header = new HeaderStrip;
    header->setObjectName(QStringLiteral("logsHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 12, 10);
    auto* title = new QLabel(QStringLiteral("Logs"));
    title->setObjectName(QStringLiteral("logsTitle"));
    title->setFont(TextStyles::font(16, QFont::DemiBold));
    row->addWidget(title);
    reconnecting_ = new QLabel(L10n().buildDetailLogsReconnecting());
    reconnecting_->setObjectName(QStringLiteral("logsReconnecting"));
    reconnecting_->setFont(TextStyles::font(13));
    reconnecting_->setStyleSheet(QStringLiteral("color: #FFB74D;"));
    reconnecting_->hide();
    row->addSpacing(12);
    row->addWidget(reconnecting_);
    row->addStretch();

    follow_ = smallButton(L10n().buildDetailLogsFollow(), QStringLiteral("logsFollow"));
    follow_->setFill(QColor::fromRgba(Colors::accent));
    follow_->hide();
    // The click changes the view alone; the button is hidden by the `followingChanged` signal, so
    // the two can't disagree.
    connect(follow_, &QAbstractButton::clicked, view_, &LogTextView::follow);
    find_ = smallButton(L10n().buildDetailLogsFindPlaceholder(), QStringLiteral("logsFind"));
    find_->setToolTip(QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText));
    connect(find_, &QAbstractButton::clicked, this, &BuildDetailsLogs::openFind);
    save_ = smallButton(L10n().buildDetailLogsSave(), QStringLiteral("logsSave"));
    save_->setToolTip(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
    connect(save_, &QAbstractButton::clicked, this, [this] { saveLog(); });
    reload_ = smallButton(L10n().buildDetailLogsReload(), QStringLiteral("logsReload"));
    reload_->setAccessibleName(L10n().buildDetailLogsReloadName());
    reload_->setToolTip(L10n().buildDetailLogsReloadName());
    reload_->hide();
    connect(reload_, &QAbstractButton::clicked, this, &BuildDetailsLogs::reloadRequested);
    row->addWidget(follow_);
    row->addWidget(find_);
    row->addWidget(save_);
    row->addWidget(reload_);
    return header;
}

QWidget* BuildDetailsLogs::buildFindBar()
{
    findBar_ = new QWidget;
    findBar_->setObjectName(QStringLiteral("logsFindBar"));
    findBar_->setAutoFillBackground(true);
    QPalette palette = findBar_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(headerColour));
    findBar_->setPalette(palette);
    auto* row = new QHBoxLayout(findBar_);
    row->setContentsMargins(16, 0, 12, 8);
    findInput_ = new QLineEdit;
    findInput_->setObjectName(QStringLiteral("logsFindInput"));
    findInput_->setPlaceholderText(L10n().buildDetailLogsFindPlaceholder());
    findInput_->setClearButtonEnabled(true);
    noMatch_ = new QLabel(L10n().buildDetailLogsFindNoMatch());
    noMatch_->setObjectName(QStringLiteral("logsFindNoMatch"));
    noMatch_->hide();
    auto* previous = new IconButton(IconButton::Icon::expandLess, 28);
    previous->setObjectName(QStringLiteral("logsFindPrevious"));
    previous->setToolTip(L10n().buildDetailLogsFindPrevious());
    auto* next = new IconButton(IconButton::Icon::expandMore, 28);
    next->setObjectName(QStringLiteral("logsFindNext"));
    next->setToolTip(L10n().buildDetailLogsFindNext());
    auto* close = new IconButton(IconButton::Icon::close, 28);
    close->setObjectName(QStringLiteral("logsFindClose"));
    row->addWidget(findInput_, 1);
    row->addWidget(noMatch_);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(close);
    findBar_->hide();

    // Searches on each change of the text, including the clearing done by `closeFind`.
    connect(findInput_, &QLineEdit::textChanged, this,
            [this](const QString& query) { showFindResult(view_->find(query)); });
    // Shared by the two arrow buttons and the Enter keys, so they report a missing match alike.
    auto step = [this](bool forward) {
        showFindResult(forward ? view_->findNext() : view_->findPrevious());
    };
    connect(previous, &QAbstractButton::clicked, this, [step] { step(false); });
    connect(next, &QAbstractButton::clicked, this, [step] { step(true); });
    connect(close, &QAbstractButton::clicked, this, &BuildDetailsLogs::closeFind);
    new FindKeys(findInput_, step, [this] { closeFind(); });
    return findBar_;
}

void BuildDetailsLogs::openFind()
{
    // The shortcut also gets here while the find button is disabled, so the empty log has to be
    // ruled out again.
    if (log_.size() == 0)
        return;
    findBar_->show();
    findInput_->setFocus(Qt::ShortcutFocusReason);
    // An old query is selected, so typing replaces it.
    findInput_->selectAll();
    scrollIntoView(this);
}

void BuildDetailsLogs::closeFind()
{
    findBar_->hide();
    // Clearing a query that was set emits `textChanged`, which passes an empty query to the view
    // and hides the no-match label.
    findInput_->clear();
    // The input is hidden by now, so the focus goes to the log, where the keyboard stays useful.
    view_->setFocus();
}

void BuildDetailsLogs::showFindResult(bool found)
{
    // An empty query finds nothing but is no failed search, so it shows no message.
    noMatch_->setVisible(!found && !findInput_->text().isEmpty());
}

// Derives everything that depends on the log having text from the log's size, `ended_` and
// `loadingFullLog_`. Whoever changes one of these has to call it afterwards, as the two setters
// below do.
void BuildDetailsLogs::showEmptiness()
{
    const bool hasText = log_.size() > 0;
    FocusHandover::setEnabled(find_, hasText);
    FocusHandover::setEnabled(save_, hasText);
    // A log replaced by an empty one leaves nothing to search, so an open find bar is closed along
    // with its query.
    if (!hasText && findBar_->isVisible())
        closeFind();
    // The notice needs all three: no text, a build that has ended, and no full log on its way.
    // With 0 bytes in a running build the view stays, since text may still come; with 0 bytes
    // after the end it stays while the full log loads.
    const bool noLog = !hasText && ended_ && !loadingFullLog_;
    empty_->setVisible(noLog);
    view_->setVisible(!noLog);
}

void BuildDetailsLogs::setViewHeight(int height)
{
    // A request of 250 gives 400 and one of 700 gives 700, so a low window can't squeeze the log
    // away.
    view_->setFixedHeight(std::max(boxHeight, height));
}

void BuildDetailsLogs::setReconnecting(bool reconnecting)
{
    reconnecting_->setVisible(reconnecting);
}

// Loading takes precedence over a shortfall. Without either, the text is left as it was and the
// line is hidden.
void BuildDetailsLogs::setFullLogState(bool loading, qint64 received,
                                       BuildDetailViewModel::FullLogShortfall shortfall)
{
    using Shortfall = BuildDetailViewModel::FullLogShortfall;
    const QLocale locale;
    if (loading)
        fullLogState_->setText(L10n().buildDetailLogsLoading(
            locale.formattedDataSize(received, 1, QLocale::DataSizeSIFormat)));
    else if (shortfall == Shortfall::cut)
        fullLogState_->setText(L10n().buildDetailLogsCut(
            locale.formattedDataSize(HttpLimits::maxDownloadBytes, 1, QLocale::DataSizeSIFormat)));
    else if (shortfall == Shortfall::incomplete)
        fullLogState_->setText(L10n().buildDetailLogsIncomplete());
    // Set before `showEmptiness`, which reads it to hold back the empty notice during the load.
    loadingFullLog_ = loading;
    showEmptiness();
    const bool shortOfTheEnd = !loading && shortfall != Shortfall::none;
    // The warning colour is for a log that stays short; an empty style sheet takes it off again
    // when a new load begins.
    fullLogState_->setStyleSheet(shortOfTheEnd ? QStringLiteral("color: #FFB74D;") : QString());
    fullLogState_->setVisible(loading || shortOfTheEnd);
}

void BuildDetailsLogs::setReloadable(bool shown, bool enabled)
{
    reload_->setVisible(shown);
    reload_->setEnabled(enabled);
    // Showing the reload button also stands for the build having ended, so `shown` decides whether
    // an empty log may be called empty.
    ended_ = shown;
    showEmptiness();
}

QCoro::Task<> BuildDetailsLogs::saveLog()
{
    if (log_.size() == 0)
        co_return;
    // The panel can be destroyed while the dialog is open. The coroutine then still resumes, and
    // `self` tells it to stop before it touches a member.
    QPointer<BuildDetailsLogs> self(this);
    const std::optional<QString> path = co_await locator().get<FileDialogs>()->pickSaveFile(
        L10n().buildDetailLogsSaveTitle(), saveName_);
    if (!self || !path)
        co_return;
    // QSaveFile writes to a temporary file and puts it in place on `commit`, so a save that fails
    // halfway leaves an existing file as it was.
    QSaveFile file(*path);
    bool written = file.open(QIODevice::WriteOnly);
    // The log is read after the dialog has closed, so text that arrived meanwhile is saved too.
    // After the first failed or short write the remaining pieces are skipped.
    for (const QByteArrayView piece : log_.pieces())
        written = written && file.write(piece.data(), piece.size()) == piece.size();
    // Skipped after a failure; the file object then discards the temporary file when it is
    // destroyed.
    written = written && file.commit();
    auto notifications = locator().get<Notifications>();
    if (written) {
        notifications->showToast(L10n().buildDetailLogsSaved(), *path,
                                 Notifications::Kind::information, Notifications::defaultDuration);
    } else {
        qCWarning(lcLogsPanel) << "log not saved:" << file.errorString();
        notifications->showErrorToast(L10n().buildDetailLogsSaveFailed(),
                                      Notifications::errorDuration);
    }
}
