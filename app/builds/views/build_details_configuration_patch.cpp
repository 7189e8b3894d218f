/*
 * Offers the code download, the patch download and the applying of the patch for a configuration
 * build. The three buttons call the session, which holds the progress, and its `changed` signal
 * leads to `refresh`, which derives each button's text and enabled state from the two statuses.
 * The constructor also hands the session the function that asks the user to confirm a patch.
 */
#include "builds/views/build_details_configuration_patch.h"

#include "builds/view_models/build_configuration_session.h"
#include "builds/views/patch_confirmation_dialog.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/focus_handover.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

BuildDetailsConfigurationPatch::BuildDetailsConfigurationPatch(BuildConfigurationSession& session,
                                                               QWidget* screen, QWidget* parent)
    : QWidget(parent)
    , session_(&session)
    , codeButton_(new CustomElevatedButton(
          {},
          [this] {
              // The session may be destroyed before the panel, so the click handlers check the
              // guarded pointer at the time of the click.
              if (session_)
                  session_->downloadCode();
          },
          this))
    , downloadPatchButton_(new CustomElevatedButton(
          {},
          [this] {
              if (session_)
                  session_->downloadPatch();
          },
          this))
    , applyPatchButton_(new CustomElevatedButton(
          {},
          [this] {
              if (session_)
                  session_->applyPatch();
          },
          this))
{
    setObjectName(QStringLiteral("BuildDetailsConfigurationPatch"));
    const L10n l10n;
    auto* done = new QLabel(l10n.buildDetailTextDone(), this);
    done->setObjectName(QStringLiteral("buildDetailTextDone"));
    done->setWordWrap(true);
    done->setMaximumWidth(420);
    done->setFont(TextStyles::font(16));
    QPalette palette = done->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    done->setPalette(palette);

    codeButton_->setObjectName(QStringLiteral("buildDetailButtonDownloadCode"));
    downloadPatchButton_->setObjectName(QStringLiteral("buildDetailButtonDownloadPatch"));
    applyPatchButton_->setObjectName(QStringLiteral("buildDetailButtonApplyPatch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(15);
    layout->addWidget(done);
    for (CustomElevatedButton* button : {codeButton_, downloadPatchButton_, applyPatchButton_}) {
        button->setFixedSize(250, 45);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    QPointer<QWidget> dialogParent(screen);
    // The session keeps this function and may call it after the panel has gone, so it captures a
    // guarded pointer to the screen and nothing of the panel.
    session.setConfirmPatch(
        [dialogParent](QList<PatchFileChange> files, QString folder) -> QCoro::Task<bool> {
            // With no screen left to ask on, the answer is a task that yields false, so the patch
            // counts as not confirmed. The inner coroutine captures nothing, since captures of a
            // temporary lambda would be gone if it were resumed later.
            if (!dialogParent)
                return []() -> QCoro::Task<bool> { co_return false; }();
            return confirmPatchDialog(dialogParent, std::move(files), std::move(folder));
        });
    connect(&session, &BuildConfigurationSession::changed, this,
            &BuildDetailsConfigurationPatch::refresh);
    refresh();
}

void BuildDetailsConfigurationPatch::refresh()
{
    if (!session_)
        return;
    const L10n l10n;
    const CodeDownloadStatus code = session_->codeDownloadStatus();
    // While the service prepares a file, nothing arrives for a while.
    const auto downloading = [&l10n](qint64 received, const QString& loading) {
        return received == 0 ? l10n.buildDetailDownloadPreparing() : loading;
    };
    // Three cases: `nothing` offers the download, `downloading` shows preparing or loading by the
    // byte count, and what remains shows the finished text.
    codeButton_->setText(code == CodeDownloadStatus::nothing ? l10n.buildDetailButtonDownloadCode()
                         : code == CodeDownloadStatus::downloading
                             ? downloading(session_->codeBytesReceived(),
                                           l10n.buildDetailButtonDownloadCodeLoading())
                             : l10n.buildDetailButtonDownloadCodeFinish());
    // The code can be fetched from `nothing` alone, so a running or finished download can't be
    // started again from here.
    FocusHandover::setEnabled(codeButton_, code == CodeDownloadStatus::nothing);

    const PatchStatus patch = session_->patchStatus();
    downloadPatchButton_->setText(patch == PatchStatus::downloading
                                      ? downloading(session_->patchBytesReceived(),
                                                    l10n.buildDetailButtonDownloadPatchLoading())
                                      : l10n.buildDetailButtonDownloadPatch());
    // The patch buttons take turns: `nothing` enables the download, `downloaded` enables applying,
    // and while downloading or applying both are disabled, so neither step can overlap the other.
    FocusHandover::setEnabled(downloadPatchButton_, patch == PatchStatus::nothing);
    applyPatchButton_->setText(patch == PatchStatus::applying
                                   ? l10n.buildDetailButtonApplyPatchLoading()
                                   : l10n.buildDetailButtonApplyPatch());
    FocusHandover::setEnabled(applyPatchButton_, patch == PatchStatus::downloaded);
}
