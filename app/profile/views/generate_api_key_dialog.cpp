/*
 * Leads the user through two modals that share one window and one view model. open shows the
 * asking form, whose confirm button runs generate; once a key exists, the view model emits changed
 * and showGenerated puts the second modal in place of the first. The dialog object is not a widget
 * but the owner of this sequence: it deletes itself when the current modal finishes, and the view
 * model goes with it.
 */
#include "profile/views/generate_api_key_dialog.h"

#include "commons/controls/default_modal.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/styled_label.h"
#include "commons/controls/svg_icon.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/clipboard.h"
#include "platform/notifications.h"
#include "profile/view_models/generate_api_key_view_model.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int generatedWidth = 700;

// Asks for a key; the dialog stays open either way and changes form once the
// key is there.
QCoro::Task<bool> generate(QPointer<GenerateApiKeyViewModel> viewModel)
{
    if (viewModel)
        co_await viewModel->onCreateApiKeySubmit();
    // The result of the request is not needed: a failure has shown its toast, and a success has
    // already swapped the modals through changed.
    co_return false;
}

QWidget* generatedContent(QPointer<GenerateApiKeyViewModel> viewModel)
{
    // The view model must be alive here; value_or covers only a missing key.
    const QString key = viewModel->generatedKey().value_or(QString());
    const L10n l10n;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLabel* message = styledLabel(l10n.profileDeleteApiKeyModalContent2(), TextStyles::font(16),
                                  QColor::fromRgba(Colors::text));
    message->setWordWrap(true);
    column->addWidget(message);

    auto* row = new QHBoxLayout;
    QLabel* keyText = styledLabel(key, TextStyles::font(15, QFont::Medium),
                                  QColor::fromRgba(Colors::heading), Selectable::yes);
    keyText->setObjectName(QStringLiteral("generatedApiKey"));
    row->addWidget(keyText, 1);
    IconButton* copy = svgIconButton(QStringLiteral(":/img/icons/icon--copy.svg"), Qt::white, 22,
                                     l10n.profileCopyApiKey());
    copy->setObjectName(QStringLiteral("copyApiKeyButton"));
    // The button can outlive the view model, so the handler checks the pointer and reads the key
    // at the time of the click.
    QObject::connect(copy, &IconButton::clicked, copy, [viewModel] {
        if (!viewModel || !viewModel->generatedKey())
            return;
        locator().get<Clipboard>()->setText(*viewModel->generatedKey());
        locator().get<Notifications>()->showToast(QStringLiteral("API key copied"), {},
                                                  Notifications::Kind::information,
                                                  Notifications::defaultDuration);
    });
    row->addWidget(copy);
    column->addLayout(row);
    return content;
}

} // namespace

GenerateApiKeyDialog::GenerateApiKeyDialog(QWidget* window, ProfileProvider& profileProvider)
    : QObject(window)
    , window_(window)
    , viewModel_(new GenerateApiKeyViewModel(profileProvider, this))
{
    setObjectName(QStringLiteral("GenerateApiKeyDialog"));
    // changed also follows a failed request. There is no key then, and the asking form stays for
    // another try.
    connect(viewModel_, &GenerateApiKeyViewModel::changed, this, [this] {
        if (viewModel_->generatedKey())
            showGenerated();
    });
}

void GenerateApiKeyDialog::open()
{
    const L10n l10n;
    QPointer<GenerateApiKeyViewModel> viewModel = viewModel_;
    show(new DefaultModal(
        window_, l10n.profileDeleteApiKeyModalTitle1(), l10n.profileGenerateApiKeyModalContent(),
        l10n.profileGenerateApiKeyModalCancel(), l10n.profileGenerateApiKeyModalConfirm(), nullptr,
        false, [viewModel] { return generate(viewModel); }));
}

void GenerateApiKeyDialog::showGenerated()
{
    const L10n l10n;
    auto* modal = new DefaultModal(window_, l10n.profileDeleteApiKeyModalTitle2(), QString(),
                                   QString(), l10n.profileGenerateApiKeyModalConfirm2(),
                                   generatedContent(viewModel_), true);
    modal->setCardWidth(generatedWidth);
    // The asking form gives way to the one showing the key, which opens first
    // so that the window never shows without a dialog in between.
    QPointer<DefaultModal> asking = modal_;
    // show overwrites modal_, so the asking modal had to be set aside before this call.
    show(modal);
    if (asking) {
        // Must come before finish. Otherwise the handler connected in show would take the end of
        // the asking form for the end of the dialog, and delete this object and its key while the
        // key is being shown.
        asking->disconnect(this);
        asking->finish(std::nullopt);
    }
}

void GenerateApiKeyDialog::show(DefaultModal* modal)
{
    modal->setObjectName(QStringLiteral("GenerateApiKeyModal"));
    // A click beside the card must not close the modal, as the whole key cannot be shown again
    // afterwards.
    modal->setBarrierDismissible(false);
    connect(modal, &DefaultModal::finished, this, [this] {
        emit closed();
        // Deferred, because this runs inside a signal handler of this object and the listeners of
        // closed may still use it.
        deleteLater();
    });
    modal_ = modal;
    modal->open();
}

GenerateApiKeyDialog* showGenerateApiKeyDialog(QWidget* screen, ProfileProvider& profileProvider)
{
    // The parent is the top-level window, so the dialog does not go away with the screen that
    // asked for it. The returned pointer is valid only until the dialog closes.
    auto* dialog = new GenerateApiKeyDialog(screen->window(), profileProvider);
    dialog->open();
    return dialog;
}
