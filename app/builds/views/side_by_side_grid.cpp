/*
 * Lays out labelled value pairs in a three-column grid whose row 0 holds the headings. Headings
 * stay for the widget's lifetime and only change their text, whereas the rows below are deleted
 * and rebuilt on each update. Values take the heading text into their accessible names as they are
 * built, so headings are to be set before rows.
 */
#include "builds/views/side_by_side_grid.h"

#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The colour of a value that differs from the other build's.
const QColor differsColor(0xFF, 0xB7, 0x4D);

} // namespace

SideBySideGrid::SideBySideGrid(const QString& title, QWidget* parent)
    : InfoBox(title, parent)
{
    auto* holder = new QWidget;
    grid_ = new QGridLayout(holder);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(24);
    grid_->setVerticalSpacing(6);
    // The two value columns share the spare width equally; the label column keeps to what it
    // needs.
    grid_->setColumnStretch(1, 1);
    grid_->setColumnStretch(2, 1);
    leftHeading_ = cell(QString(), true, false);
    rightHeading_ = cell(QString(), true, false);
    grid_->addWidget(leftHeading_, 0, 1);
    grid_->addWidget(rightHeading_, 0, 2);
    addRow(holder);
}

void SideBySideGrid::setHeadings(const QString& left, const QString& right)
{
    leftHeading_->setText(left);
    leftHeading_->setAccessibleName(left);
    rightHeading_->setText(right);
    rightHeading_->setAccessibleName(right);
}

void SideBySideGrid::setRows(const QList<Row>& rows)
{
    // Deleting a label also takes it out of the grid. The list must be cleared with it, or the
    // next call would delete the same pointers again.
    qDeleteAll(cells_);
    cells_.clear();
    differing_.clear();
    const QString differs = L10n().buildCompareDiffers();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const int line = int(i) + 1;
        QLabel* label = cell(row.label, false, row.differs);
        QLabel* left = cell(row.left, true, row.differs);
        QLabel* right = cell(row.right, true, row.differs);
        // A reader hears each value with its row and its build.
        left->setAccessibleName(row.label + QStringLiteral(", ") + leftHeading_->text() +
                                QStringLiteral(": ") + row.left);
        right->setAccessibleName(row.label + QStringLiteral(", ") + rightHeading_->text() +
                                 QStringLiteral(": ") + row.right);
        if (row.differs) {
            differing_.append(row.label);
            // The description puts the difference into words, since colour and weight alone don't
            // reach a screen reader.
            for (QLabel* marked : {label, left, right})
                marked->setAccessibleDescription(differs);
        }
        grid_->addWidget(label, line, 0);
        grid_->addWidget(left, line, 1);
        grid_->addWidget(right, line, 2);
        cells_ << label << left << right;
    }
}

QStringList SideBySideGrid::differingLabels() const
{
    return differing_;
}

// A difference outranks strength: a differing cell is bold even when it is a label, otherwise
// values are medium and labels light. The accessible name set here is the bare text, which setRows
// replaces for values.
QLabel* SideBySideGrid::cell(const QString& text, bool strong, bool differs)
{
    auto* label = new QLabel(text);
    label->setFont(
        TextStyles::font(15, differs ? QFont::Bold : (strong ? QFont::Medium : QFont::Light)));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    if (differs) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, differsColor);
        label->setPalette(palette);
    }
    label->setAccessibleName(text);
    return label;
}
