/*
 * Shows what an upload of the chosen folder would contain, as four text lines under a title.
 * refresh() takes the preview from the view model and ends in one of three states: still loading,
 * ignore file unreadable, or the full figures. The summary line carries the message in all three,
 * while the other lines are hidden when they have nothing to say.
 */
#include "builds/views/build_start_preview.h"

#include "builds/packaging/project_listing.h"
#include "builds/view_models/builds_view_model.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Plain text matters because file names go into these labels: a name with angle brackets would
// otherwise be able to pass for rich text. The layout gives the label its parent.
QLabel* line(const QString& objectName, double size, QFont::Weight weight = QFont::Normal)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(TextStyles::font(size, weight));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    label->setPalette(palette);
    return label;
}

// SI units count in thousands, with one decimal: 1500000 gives 1.5 MB in an English locale.
QString bytes(qint64 count)
{
    return QLocale().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}

// The switch has no default, so a compiler can warn about a new kind that lacks a text; the empty
// string after it covers values outside the enumeration.
QString kindText(SkippedEntry::Kind kind)
{
    const L10n l10n;
    switch (kind) {
    case SkippedEntry::Kind::namedPipe:
        return l10n.buildsStartPreviewSkippedNamedPipe();
    case SkippedEntry::Kind::socket:
        return l10n.buildsStartPreviewSkippedSocket();
    case SkippedEntry::Kind::device:
        return l10n.buildsStartPreviewSkippedDevice();
    case SkippedEntry::Kind::linkLoop:
        return l10n.buildsStartPreviewSkippedLinkLoop();
    case SkippedEntry::Kind::brokenLink:
        return l10n.buildsStartPreviewSkippedBrokenLink();
    }
    return {};
}

} // namespace

BuildStartPreview::BuildStartPreview(BuildsViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel)
    , summary_(line(QStringLiteral("buildsStartPreviewSummary"), 15, QFont::DemiBold))
    , largest_(line(QStringLiteral("buildsStartPreviewLargest"), 14))
    , excluded_(line(QStringLiteral("buildsStartPreviewExcluded"), 14))
    , skipped_(line(QStringLiteral("buildsStartPreviewSkipped"), 14))
{
    setObjectName(QStringLiteral("BuildStartPreview"));
    // A QWidget subclass doesn't paint a style sheet background without this attribute. The style
    // goes by object name, which keeps it off the labels inside.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#BuildStartPreview { background: rgba(255, 255, 255, 0.04);"
                                 " border-radius: 10px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    QLabel* title = line(QStringLiteral("buildsStartPreviewTitle"), 16, QFont::Bold);
    title->setText(L10n().buildsStartPreviewTitle());
    column->addWidget(title);
    column->addWidget(summary_);
    column->addWidget(largest_);
    column->addWidget(excluded_);
    column->addWidget(skipped_);
    refresh();
}

void BuildStartPreview::refresh()
{
    const L10n l10n;
    const std::optional<ProjectPreview> preview = viewModel_->uploadPreview();
    // Goes by the folder, not by the preview, so the loading text is on view while the preview is
    // being made.
    setVisible(viewModel_->folderPath().has_value());
    largest_->setVisible(preview.has_value());
    excluded_->setVisible(preview.has_value());
    skipped_->setVisible(preview && !preview->skipped.isEmpty());
    if (!preview) {
        summary_->setText(l10n.buildsStartPreviewLoading());
        return;
    }
    // The lines were made visible above because a preview exists, so they have to be hidden again
    // here.
    if (preview->ignoreFileUnreadable) {
        summary_->setText(l10n.buildsStartIgnoreFileUnreadable());
        largest_->hide();
        excluded_->hide();
        skipped_->hide();
        return;
    }
    summary_->setText(
        l10n.buildsStartPreviewSummary(preview->fileCount, bytes(preview->totalBytes)));
    QStringList largest;
    // The two-argument arg() fills both places in one pass, so a file name that contains %2 is
    // left as it is.
    for (const auto& [name, size] : preview->largest)
        largest << QStringLiteral("  %1  (%2)").arg(name, bytes(size));
    largest_->setText(l10n.buildsStartPreviewLargest() + QLatin1Char('\n') +
                      largest.join(QLatin1Char('\n')));
    // Overrides the visibility set above: a preview without files would leave a heading with no
    // list.
    largest_->setVisible(!largest.isEmpty());
    excluded_->setText(l10n.buildsStartPreviewExcluded() + QStringLiteral(": ") +
                       (preview->excluded.isEmpty()
                            ? l10n.buildsStartPreviewNothingExcluded()
                            : preview->excluded.join(QStringLiteral(", "))));
    // With nothing skipped the text is still set, but the line was hidden above.
    QStringList skipped;
    for (const SkippedEntry& entry : preview->skipped)
        skipped << QStringLiteral("%1 (%2)").arg(entry.name, kindText(entry.kind));
    skipped_->setText(l10n.buildsStartPreviewSkipped() + QStringLiteral(": ") +
                      skipped.join(QStringLiteral(", ")));
}
