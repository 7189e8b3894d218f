/*
 * Shows how far a comparison of two logs has come and, once a LogParting arrives, the lines around
 * the difference in two equal columns. setParting keeps the parting and fills both columns through
 * showColumn, and the buttons read the kept value when clicked. Line numbers count from 0 inside
 * and from 1 in what the user reads.
 */
#include "builds/views/log_parting_panel.h"

#include "commons/controls/custom_elevated_button.h"
#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFont monospace()
{
    QFont font(TextStyles::monospaceFamily);
    font.setPixelSize(14);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

LogPartingPanel::LogPartingPanel(QWidget* parent)
    : InfoBox(L10n().buildCompareLogsTitle(), parent)
{
    state_ = new QLabel;
    state_->setObjectName(QStringLiteral("buildCompareLogsState"));
    state_->setFont(TextStyles::font(15));
    state_->setWordWrap(true);
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    addRow(state_);
    columns_ = new QWidget;
    auto* row = new QHBoxLayout(columns_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    left_ = makeColumn(LogComparison::Side::left, QStringLiteral("Left"));
    right_ = makeColumn(LogComparison::Side::right, QStringLiteral("Right"));
    for (const Column* column : {&left_, &right_}) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(column->heading);
        layout->addWidget(column->lines);
        layout->addWidget(column->open, 0, Qt::AlignLeft);
        layout->addStretch();
        row->addWidget(box, 1);
    }
    columns_->setVisible(false);
    addRow(columns_);
}

// The name goes only into the object names; showColumn sets the visible texts. The widgets have no
// parent here and get one when the constructor puts them into layouts.
LogPartingPanel::Column LogPartingPanel::makeColumn(LogComparison::Side side, const QString& name)
{
    Column column;
    column.heading = new QLabel;
    column.heading->setFont(TextStyles::font(15, QFont::Medium));
    column.lines = new QLabel;
    column.lines->setObjectName(QStringLiteral("buildCompare%1Lines").arg(name));
    column.lines->setFont(monospace());
    column.lines->setTextFormat(Qt::RichText);
    column.lines->setWordWrap(true);
    column.lines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column.lines->setFocusPolicy(Qt::StrongFocus);
    // Reads parting_ at the click, so the line is the one shown now. Without a parting nothing is
    // emitted.
    column.open = new CustomElevatedButton(QString(), [this, side] {
        if (parting_)
            emit openRequested(side, parting_->line);
    });
    column.open->setObjectName(QStringLiteral("buildCompareOpen%1").arg(name));
    return column;
}

void LogPartingPanel::setStateText(const QString& text)
{
    state_->setText(text);
    state_->setAccessibleName(text);
}

void LogPartingPanel::setParting(const std::optional<LogParting>& parting, const QString& leftName,
                                 const QString& rightName)
{
    // Stored before the columns are filled, because showColumn takes the line numbers from
    // parting_. An empty parting hides the columns and leaves their old texts in place.
    parting_ = parting;
    columns_->setVisible(parting.has_value());
    if (!parting)
        return;
    showColumn(left_, parting->left, leftName);
    showColumn(right_, parting->right, rightName);
}

void LogPartingPanel::showColumn(Column& column, const QStringList& lines, const QString& name)
{
    const L10n texts;
    column.heading->setText(name);
    const qsizetype marked = parting_->line - parting_->firstShownLine;
    QString html;
    QString plain;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString number = QString::number(parting_->firstShownLine + i + 1);
        const QString text = number + QStringLiteral("  ") + lines[i];
        plain += text + QLatin1Char('\n');
        // Escaped before the spaces are replaced, otherwise the ampersand of each inserted entity
        // would be escaped too. Ordinary spaces would be collapsed by rich text, which would lose
        // the indentation.
        const QString escaped =
            text.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
        html +=
            i == marked
                ? QStringLiteral("<div style=\"background-color:#5A3A12;\">%1</div>").arg(escaped)
                : QStringLiteral("<div>%1</div>").arg(escaped);
    }
    // This log stops before the differing line: with marked at 3, three lines have the indexes 0
    // to 2, so no row was highlighted and a note takes the place of the fourth.
    if (lines.size() <= marked) {
        html += QStringLiteral("<div><i>%1</i></div>")
                    .arg(texts.buildCompareLogEnded().toHtmlEscaped());
        plain += texts.buildCompareLogEnded();
    }
    column.lines->setText(html);
    column.lines->setAccessibleName(name);
    column.lines->setAccessibleDescription(plain);
    const qint64 shownLine = parting_->line + 1;
    column.open->setText(texts.buildCompareOpenLog(shownLine));
    column.open->setAccessibleName(texts.buildCompareOpenLogName(name, shownLine));
}
