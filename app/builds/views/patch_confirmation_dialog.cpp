/*
 * Shows the files a patch changes in a modal and turns the answer into a plain bool. A helper
 * builds the content, a summary sentence above a read-only list with one line per file, and the
 * coroutine passes it to the modal with the title and button texts.
 */
#include "builds/views/patch_confirmation_dialog.h"

#include "commons/controls/default_modal.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QWidget* changesView(const QList<PatchFileChange>& files, const QString& folder, const L10n& l10n)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    auto* summary = new QLabel(l10n.buildDetailApplyPatchContent(files.size(), folder));
    summary->setObjectName(QStringLiteral("patchConfirmationSummary"));
    // Plain text keeps a folder name that contains markup characters from being rendered as HTML.
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setFont(TextStyles::font(16));
    QPalette palette = summary->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    summary->setPalette(palette);
    layout->addWidget(summary);

    // Binary files get their own wording, without counts of added and removed lines.
    QStringList lines;
    for (const PatchFileChange& file : files)
        lines.append(file.binary
                         ? l10n.buildDetailApplyPatchBinaryLine(file.path)
                         : l10n.buildDetailApplyPatchFileLine(file.path, file.added, file.removed));
    auto* list = new QPlainTextEdit(lines.join(u'\n'));
    list->setObjectName(QStringLiteral("patchConfirmationFiles"));
    list->setReadOnly(true);
    // Without wrapping, a long path stays on one line, so the height computed from the file count
    // still fits.
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setFont(QFont(TextStyles::monospaceFamily, 12));
    // The height grows by 20 per file up to a cap: 3 files give 88, 9 give 208, and 10 would give
    // 228 but are held at 220, after which the list scrolls.
    list->setFixedHeight(std::min<int>(220, 28 + 20 * static_cast<int>(files.size())));
    layout->addWidget(list);
    return view;
}

} // namespace

QCoro::Task<bool> confirmPatchDialog(QWidget* screen, QList<PatchFileChange> files, QString folder)
{
    const L10n l10n;
    QWidget* content = changesView(files, folder, l10n);
    const QString title = l10n.buildDetailApplyPatchTitle();
    const QString cancel = l10n.buildDetailApplyPatchCancel();
    const QString confirm = l10n.buildDetailApplyPatchConfirm();
    const auto answer = co_await defaultModalFunction(screen, title, {}, cancel, confirm, content);
    // A dialog that ends without an answer counts as a refusal.
    co_return answer.value_or(false);
}
