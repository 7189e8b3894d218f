/*
 * Builds the header once and replaces the widget below it each time the provider emits changed.
 * showState picks that widget from the loading flag and the key list, and tableOf gives each row a
 * delete button that leads through confirmDelete to the view model. The list is not edited here: a
 * new or deleted key changes the provider, and its signal brings the redraw.
 */
#include "profile/views/api_keys_list.h"

#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_views.h"
#include "commons/controls/styled_label.h"
#include "commons/controls/svg_icon.h"
#include "commons/utils/documentation.h"
#include "commons/utils/link_opening.h"
#include "l10n/l10n.h"
#include "profile/provider/profile_provider.h"
#include "profile/view_models/api_keys_table_model.h"
#include "profile/view_models/profile_detail_view_model.h"
#include "profile/views/generate_api_key_dialog.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int stateSymbolSize = 60;
constexpr int generateButtonMaxWidth = 250;

QWidget* cicdLine()
{
    auto* line = new LinkLine(
        {{QStringLiteral("Learn more about the CI/CD integration ")},
         {QStringLiteral("here"), QStringLiteral("cicd"),
          [] {
              openLink(QUrl(Documentation::page(QStringLiteral("/en/latest/cicd/index.html"))));
          }}},
        16);
    line->setObjectName(QStringLiteral("apiKeysCicdLink"));
    return line;
}

// The deletion, unless the screen's state went away while the dialog was open.
QCoro::Task<bool> deleteKey(QPointer<ProfileDetailViewModel> viewModel, QString key)
{
    // Both parameters are held by value, so they live in the coroutine's own frame while the
    // request runs.
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onDeleteApiKeySubmit(key);
}

} // namespace

ApiKeysList::ApiKeysList(ProfileDetailViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel)
    , profileProvider_(viewModel->profileProvider())
{
    setObjectName(QStringLiteral("ApiKeysList"));
    const L10n l10n;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel(l10n.profileApiKeysHeading(), TextStyles::font(25, QFont::Medium),
                                  QColor::fromRgba(Colors::heading)));
    header->addStretch(1);
    // The dialog is not kept here, since it belongs to the window and deletes itself when it
    // closes.
    auto* generate = new CustomElevatedButton(l10n.profileGenerateApiKeyButton(), [this] {
        showGenerateApiKeyDialog(this, profileProvider_);
    });
    generate->setObjectName(QStringLiteral("profileGenerateApiKeyButton"));
    generate->setMaximumWidth(generateButtonMaxWidth);
    header->addWidget(generate);
    layout->addLayout(header);
    layout->addSpacing(10);
    layout->addWidget(cicdLine());
    layout->addSpacing(20);

    connect(&profileProvider_, &ProfileProvider::changed, this, &ApiKeysList::showState);
    // The provider may have a state already and need not signal again soon, so the first drawing
    // is made by hand. It needs the layout set above.
    showState();
}

void ApiKeysList::showState()
{
    // Null on the first call, which delete accepts. Deleting at once also takes the old widget out
    // of the layout, so only one state is ever in it. A click handler inside the old widget must
    // therefore not lead here directly, or its button would be destroyed while still handling the
    // click.
    delete state_;
    const L10n l10n;
    // Refers to the provider's own list, so nothing below may change the provider while it is in
    // use.
    const std::optional<QStringList>& keys = profileProvider_.apiKeys();
    // Loading has to be asked first: the list is none during a fetch as well, and the next branch
    // would show that as an error.
    if (profileProvider_.loading()) {
        state_ = listLoadingState(stateSymbolSize);
        state_->setObjectName(QStringLiteral("ApiKeysListLoading"));
    } else if (!keys) {
        state_ =
            listErrorState(QStringLiteral("An error has occured during the fetch of the API keys"),
                           stateSymbolSize);
        state_->setObjectName(QStringLiteral("ApiKeysListError"));
        // Queued: the fetch redraws the section, and this button with it.
        ProfileProvider* provider = &profileProvider_;
        // The lambdas hold the provider rather than this section, and the provider is also the
        // context of the queued call, so Qt drops the call if the provider is destroyed before it
        // runs.
        auto* retry = new CustomElevatedButton(l10n.profileApiKeysRetryButton(), [provider] {
            QMetaObject::invokeMethod(
                provider, [provider] { provider->fetchApiKeys(); }, Qt::QueuedConnection);
        });
        retry->setObjectName(QStringLiteral("ApiKeysListRetry"));
        retry->setMaximumWidth(generateButtonMaxWidth);
        // The cast is unchecked and relies on listErrorState using a QVBoxLayout.
        static_cast<QVBoxLayout*>(state_->layout())->addWidget(retry, 0, Qt::AlignHCenter);
    } else if (keys->isEmpty()) {
        state_ = styledLabel(l10n.profileApiKeyListEmpty(), TextStyles::font(30, QFont::Light),
                             QColor::fromRgba(Colors::text));
        state_->setObjectName(QStringLiteral("ApiKeysListEmpty"));
    } else {
        state_ = tableOf(*keys);
    }
    layout()->addWidget(state_);
}

QWidget* ApiKeysList::tableOf(const QStringList& keys)
{
    // The table needs its model at construction, so the model gets its parent only afterwards.
    // From then on it is deleted together with the table at the next redraw.
    auto* model = new ApiKeysTableModel;
    model->setRecords(keys);
    auto* table = new CustomPaginatedDataTable(model);
    model->setParent(table);
    // Column 0 shows the key and column 1 holds the button. The key is looked up when the button
    // is made and captured by value, so a click depends on neither the row number nor the model.
    table->table()->setCellWidgets(1, [this, model](int row) -> QWidget* {
        const QString key = model->recordAt(row);
        IconButton* remove = svgIconButton(QStringLiteral(":/img/icons/icon--delete.svg"),
                                           Qt::white, 22, L10n().profileApiKeyDelete());
        remove->setObjectName(QStringLiteral("apiKeyDelete_") + key);
        connect(remove, &IconButton::clicked, this, [this, key] { confirmDelete(key); });
        return remove;
    });
    table->setObjectName(QStringLiteral("ApiKeysTableData"));
    return table;
}

void ApiKeysList::confirmDelete(const QString& key)
{
    const L10n l10n;
    QPointer<ProfileDetailViewModel> viewModel = viewModel_;
    // This lambda is a plain function that starts a coroutine. Were it a coroutine itself, it
    // would read its captures through the lambda object, which might be gone once the request is
    // answered; deleteKey gets copies instead.
    Button::Action onConfirm = [viewModel, key] { return deleteKey(viewModel, key); };
    defaultModalFunction(this, l10n.profileApiKeyDelete(),
                         l10n.profileDeleteApiKeyModalContent(key),
                         l10n.appleListDeleteModalCancel(), l10n.appleListDeleteModalConfirm(),
                         nullptr, false, onConfirm);
}
