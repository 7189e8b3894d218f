/*
 * Shows the connected user's details in a card that is thrown away and built anew each time the
 * user provider reports a change. The constructor subscribes and then calls the same rebuild
 * method, so the first display and later updates follow one path.
 */
#include "profile/views/user_info_card.h"

#include "commons/controls/base_info_card.h"
#include "commons/controls/styled_label.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"
#include "user/provider/user_provider.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* infoRow(const QString& label, const QString& value, const QString& name)
{
    QLabel* row = styledLabel(label + QStringLiteral(": ") + value, TextStyles::font(16),
                              QColor::fromRgba(Colors::text), Selectable::yes);
    row->setObjectName(name);
    return row;
}

} // namespace

UserInfoCard::UserInfoCard(UserProvider& userProvider, QWidget* parent)
    : QWidget(parent)
    , userProvider_(userProvider)
{
    setObjectName(QStringLiteral("UserInfoCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With this widget as the context, Qt drops the connection when the widget is destroyed.
    connect(&userProvider_, &UserProvider::changed, this, &UserInfoCard::rebuild);
    rebuild();
}

void UserInfoCard::rebuild()
{
    // Deleting the old card also takes it out of the layout, and deleting null on the first run
    // does nothing. The pointer is cleared because the method may return early without a new card.
    delete card_;
    card_ = nullptr;
    const std::optional<User>& user = userProvider_.connectedUser();
    if (!user)
        return;
    const L10n l10n;
    auto* card = new BaseInfoCard;
    QLabel* username = styledLabel(user->username, TextStyles::font(25, QFont::Medium),
                                   QColor::fromRgba(Colors::heading), Selectable::yes);
    username->setObjectName(QStringLiteral("userInfoUsername"));
    card->column()->addWidget(username);
    card->column()->addSpacing(20);
    card->column()->addWidget(
        infoRow(l10n.profileEmailLabel(), user->email, QStringLiteral("userInfoEmail")));
    card->column()->addWidget(
        infoRow(l10n.profilePlanLabel(), user->type, QStringLiteral("userInfoPlan")));
    // Adding the card to the layout makes this widget its parent and owner.
    layout()->addWidget(card);
    card_ = card;
}
