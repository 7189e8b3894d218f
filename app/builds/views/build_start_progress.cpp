/*
 * Shows a running start as a text, a bar and a Cancel button. refresh() reads the view model's
 * progress, hides the whole widget if there is none, and otherwise sets the text by phase and the
 * bar by bytes. Cancel goes straight to the view model, and the widget changes only at the next
 * refresh().
 */
#include "builds/views/build_start_progress.h"

#include "builds/view_models/builds_view_model.h"
#include "commons/controls/custom_elevated_button.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// The bar counts in thousandths, not bytes, because QProgressBar takes int values and a large
// upload would not fit.
constexpr int barSteps = 1000;

QString bytes(qint64 count)
{
    return QLocale().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}

} // namespace

// The Cancel callback captures the view model, not this widget. refresh() at the end sets the
// first visibility.
BuildStartProgress::BuildStartProgress(BuildsViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel)
    , text_(new QLabel)
    , bar_(new QProgressBar)
    , cancel_(new CustomElevatedButton(L10n().buildsStartCancelButton(),
                                       [viewModel] { viewModel->cancelStart(); }))
{
    setObjectName(QStringLiteral("BuildStartProgress"));
    text_->setObjectName(QStringLiteral("buildsStartProgressText"));
    text_->setFont(TextStyles::font(14));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    text_->setPalette(palette);
    bar_->setObjectName(QStringLiteral("buildsStartProgressBar"));
    bar_->setRange(0, barSteps);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgba(255, 255, 255, 0.1); border: none;"
                       " border-radius: 3px; }"
                       "QProgressBar::chunk { background: #0178FF; border-radius: 3px; }"));
    cancel_->setObjectName(QStringLiteral("buildsStartCancelButton"));
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(text_);
    column->addWidget(bar_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addLayout(column, 1);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);
    refresh();
}

void BuildStartProgress::refresh()
{
    const auto& progress = viewModel_->progress();
    // Without progress the old text and bar value stay as they are; the next start overwrites
    // them.
    setVisible(progress.has_value());
    if (!progress)
        return;
    const L10n l10n;
    switch (progress->phase) {
    case StartProgress::Phase::packing:
        text_->setText(l10n.buildsStartProgressPacking(progress->filesDone, progress->fileCount,
                                                       bytes(progress->bytesDone),
                                                       bytes(progress->totalBytes)));
        break;
    case StartProgress::Phase::uploading:
        text_->setText(l10n.buildsStartProgressUploading(bytes(progress->bytesDone),
                                                         bytes(progress->totalBytes),
                                                         bytes(progress->bytesPerSecond)));
        break;
    case StartProgress::Phase::waiting:
        text_->setText(l10n.buildsStartProgressWaiting());
        break;
    }
    // How long the service takes is unknown: the bar only shows that it works.
    const bool waiting = progress->phase == StartProgress::Phase::waiting;
    // A range of 0 to 0 turns the bar into a busy indicator. The range is set on each call, before
    // the value, so that a new start after a waiting phase gets its thousandths back; setValue()
    // ignores values outside the range.
    bar_->setRange(0, waiting ? 0 : barSteps);
    const qint64 total = progress->totalBytes;
    // Multiplies before dividing, since whole-number division would give 0 until the end: 3000000
    // of 12000000 bytes is 3000000 * 1000 / 12000000 = 250, a quarter of the bar. A total of 0
    // shows an empty bar and avoids dividing by zero.
    bar_->setValue(total > 0 ? static_cast<int>(progress->bytesDone * barSteps / total) : 0);
}
