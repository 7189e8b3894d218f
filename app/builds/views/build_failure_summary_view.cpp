/*
 * Shows a build's failure as a tinted panel whose contents are reread from the summary model as a
 * whole. The constructor creates the widgets once, wires them and fills them; afterwards the
 * model's changed signal and the counts button both lead back to showState, which sets texts and
 * visibility. The view keeps no copy of the failure, so the buttons ask the model at the moment of
 * the click. The checked flag of the counts button decides whether the table is open. The model is
 * held by reference and must outlive the view.
 */
#include "builds/views/build_failure_summary_view.h"

#include "builds/view_models/build_failure_summary.h"
#include "builds/view_models/build_failures_table_model.h"
#include "commons/controls/rounded_button.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 220;
constexpr QRgb warningColour = 0xFFFFB74D;

// Plain text format matters here: a message holding something like <T> would otherwise be taken
// for markup by the label's automatic detection and lose characters. The label has no parent yet;
// the layout it is added to gives it one.
QLabel* textLine(const QString& name, const QFont& font)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

RoundedButton* actionButton(const QString& text, const QString& name, const QString& description)
{
    auto* button = new RoundedButton(text);
    button->setObjectName(name);
    button->setAccessibleDescription(description);
    button->setPadding(QMargins(14, 6, 14, 6));
    button->setLabelFont(TextStyles::font(14, QFont::Medium));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

BuildFailureSummaryView::BuildFailureSummaryView(BuildFailureSummary& summary, QWidget* parent)
    : QWidget(parent)
    , summary_(summary)
{
    setObjectName(QStringLiteral("BuildFailureSummaryView"));
    const L10n texts;
    setAccessibleName(texts.buildFailureSummaryName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);

    auto* causeRow = new QHBoxLayout;
    causeRow->setSpacing(10);
    kind_ = new QLabel;
    kind_->setObjectName(QStringLiteral("buildFailureKind"));
    kind_->setFont(TextStyles::font(13, QFont::DemiBold));
    kind_->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 6px; "
                                        "padding: 2px 8px;")
                             .arg(QColor::fromRgba(Colors::error).name()));
    cause_ = textLine(QStringLiteral("buildFailureCause"), TextStyles::font(16, QFont::DemiBold));
    causeRow->addWidget(kind_, 0, Qt::AlignTop);
    causeRow->addWidget(cause_, 1);
    layout->addLayout(causeRow);
    QFont monospace(TextStyles::monospaceFamily);
    monospace.setPixelSize(14);
    monospace.setStyleHint(QFont::Monospace);
    location_ = textLine(QStringLiteral("buildFailureLocation"), monospace);
    hint_ = textLine(QStringLiteral("buildFailureHint"), TextStyles::font(14));
    hint_->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(warningColour).name()));
    serviceMessage_ = textLine(QStringLiteral("buildFailureServiceMessage"), TextStyles::font(14));
    layout->addWidget(location_);
    layout->addWidget(hint_);
    layout->addWidget(serviceMessage_);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    showInLog_ =
        actionButton(texts.buildFailureShowInLog(), QStringLiteral("buildFailureShowInLog"),
                     texts.buildFailureShowInLogDescription());
    open_ = actionButton(texts.buildFailureOpen(), QStringLiteral("buildFailureOpen"),
                         texts.buildFailureOpenDescription());
    open_->setFill(QColor::fromRgba(Colors::accent));
    copy_ = actionButton(texts.buildFailureCopy(), QStringLiteral("buildFailureCopy"),
                         texts.buildFailureCopyDescription());
    counts_ = actionButton(QString(), QStringLiteral("buildFailureCounts"),
                           texts.buildFailureCountsDescription());
    // The checked flag is the record of whether the table is open: toggled shows or hides the
    // table, and showState picks the arrow from it. The text stays empty until showState fills it.
    counts_->setCheckable(true);
    actions->addWidget(showInLog_);
    actions->addWidget(open_);
    actions->addWidget(copy_);
    actions->addStretch();
    actions->addWidget(counts_);
    layout->addLayout(actions);

    list_ = new QTreeView;
    list_->setObjectName(QStringLiteral("buildFailureList"));
    list_->setAccessibleName(texts.buildFailureListName());
    list_->setAccessibleDescription(texts.buildFailureListDescription());
    // The model has to be set before the resize modes below, since a header has no sections to
    // address until it has a model. The view does not take ownership of it.
    list_->setModel(summary_.table());
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFixedHeight(listHeight);
    // A tree view stretches its last column by default; with that off, the message column alone
    // takes the width the other two leave.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(BuildFailuresTableModel::what,
                                          QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(BuildFailuresTableModel::message, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(BuildFailuresTableModel::location,
                                          QHeaderView::ResizeToContents);
    list_->hide();
    layout->addWidget(list_);

    // The cause is checked again at the click because it is optional and is read from the model,
    // not captured when the button was wired.
    connect(showInLog_, &QAbstractButton::clicked, this, [this] {
        if (summary_.cause())
            choose(*summary_.cause());
    });
    connect(open_, &QAbstractButton::clicked, this, [this] { summary_.openCause(); });
    connect(copy_, &QAbstractButton::clicked, this, [this] { summary_.copyFailure(); });
    // Listens to toggled, not clicked, so that showState unchecking the button also hides the
    // table. showState runs again here to turn the arrow.
    connect(counts_, &QAbstractButton::toggled, list_, [this](bool shown) {
        list_->setVisible(shown);
        showState();
        // Only a table without a current row gets its first one, so reopening keeps the row the
        // user was on. Setting the current index emits neither clicked nor activated, so the log
        // does not move.
        if (shown && !list_->currentIndex().isValid() && summary_.table()->rowCount() > 0)
            list_->setCurrentIndex(summary_.table()->index(0, 0));
        if (shown)
            list_->setFocus(Qt::OtherFocusReason);
    });
    // The row number goes straight to the model, which works because the view shows that model
    // with no sorting or filtering proxy between them. Such a proxy would need the index mapped
    // back first.
    const auto chooseRow = [this](const QModelIndex& index) {
        if (index.isValid())
            choose(summary_.table()->failureAt(index.row()));
    };
    // Both signals are needed: activated brings the Enter key, while a single click activates a
    // row only under some platform styles.
    connect(list_, &QAbstractItemView::activated, this, chooseRow);
    connect(list_, &QAbstractItemView::clicked, this, chooseRow);
    connect(&summary_, &BuildFailureSummary::changed, this, &BuildFailureSummaryView::showState);
    // The signal reports later changes only, so the first fill is made by hand, once all the
    // widgets it touches exist.
    showState();
}

void BuildFailureSummaryView::choose(const BuildFailure& failure)
{
    emit linesChosen(failure.logLine, failure.lineCount);
}

// Sets every text and visibility anew, so nothing from an earlier cause stays on screen. Absent
// values become an empty text on a hidden widget. It may be called at any time and may enter
// itself once through the counts button.
void BuildFailureSummaryView::showState()
{
    setVisible(summary_.isShown());
    const std::optional<BuildFailure>& cause = summary_.cause();
    const QString kind = summary_.causeKind();
    kind_->setText(kind);
    kind_->setVisible(cause.has_value());
    cause_->setText(cause ? cause->message : QString());
    cause_->setAccessibleDescription(kind);
    cause_->setVisible(cause.has_value());
    const QString location = summary_.causeLocation();
    location_->setText(location);
    location_->setVisible(!location.isEmpty());
    const std::optional<QString> hint = summary_.hint();
    hint_->setText(hint.value_or(QString()));
    hint_->setVisible(hint.has_value());
    const std::optional<QString> message = summary_.serviceMessage();
    // The prefix is set even when there is no message, so visibility has to follow the optional
    // value and not whether the text is empty.
    serviceMessage_->setText(L10n().buildFailureServiceMessage() + message.value_or(QString()));
    serviceMessage_->setVisible(message.has_value());
    showInLog_->setVisible(cause.has_value());
    // Opening has its own condition in the model, so a cause can be shown with "Show in log" and
    // "Copy failure" but without this button.
    open_->setVisible(summary_.canOpenCause());
    copy_->setVisible(cause.has_value());
    const QString counts = summary_.countsText();
    // The arrow says whether the list is open; readers hear the state instead.
    counts_->setText(
        counts + (counts_->isChecked() ? QStringLiteral("  \u25B4") : QStringLiteral("  \u25BE")));
    counts_->setAccessibleName(counts);
    counts_->setVisible(!counts.isEmpty());
    // With no counts the button is hidden, and a table left open could not be closed by the user.
    // Unchecking emits toggled, which hides the table and calls showState again; that inner call
    // finds the button already unchecked, so no further signal follows and the recursion ends.
    if (counts.isEmpty())
        counts_->setChecked(false);
}

void BuildFailureSummaryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel pen on the outermost pixels: at a width of 100 the
    // outline runs from 0.5 to 99.5 and covers columns 0 and 99 sharply, with nothing cut off at
    // the edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QColor fill = QColor::fromRgba(Colors::error);
    // Alpha 0x22 is 34 of 255, about 13 percent, so the text stays readable on the tint; the
    // border uses 0xC0, about 75 percent.
    fill.setAlpha(0x22);
    painter.fillPath(path, fill);
    QColor border = QColor::fromRgba(Colors::error);
    border.setAlpha(0xC0);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}
