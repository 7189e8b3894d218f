#include "builds/views/build_details_ipa.h"

#include "builds/builds_log.h"
#include "builds/views/qr_code_view.h"
#include "commons/controls/icon_button.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/clipboard.h"
#include "platform/notifications.h"
#include "platform/url_opener.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BuildDetailsIPA::BuildDetailsIPA(const QString& ipaUrl, QWidget* parent)
    : QWidget(parent)
    , ipaUrl_(ipaUrl)
{
    setObjectName(QStringLiteral("BuildDetailsIPA"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    auto* text = new QLabel(L10n().buildDetailIPA());
    text->setWordWrap(true);
    text->setFixedWidth(300);
    text->setFont(TextStyles::font(16));
    top->addWidget(text, 0, Qt::AlignVCenter);
    top->addSpacing(20);
    top->addWidget(new QrCodeView(ipaUrl_));
    top->addStretch();
    layout->addLayout(top);

    auto* linkRow = new QHBoxLayout;
    auto* link = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#2196F3;\">%1</a>")
                                .arg(ipaUrl_.toHtmlEscaped()));
    link->setObjectName(QStringLiteral("ipaLink"));
    link->setTextFormat(Qt::RichText);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(TextStyles::font(14));
    connect(link, &QLabel::linkActivated, this, &BuildDetailsIPA::openLink);
    auto* copy = new IconButton(IconButton::Icon::copy, 28);
    copy->setObjectName(QStringLiteral("ipaCopy"));
    copy->setToolTip(QStringLiteral("Copy IPA url"));
    connect(copy, &QAbstractButton::clicked, this, &BuildDetailsIPA::copyLink);
    linkRow->addWidget(link);
    linkRow->addWidget(copy);
    linkRow->addStretch();
    layout->addLayout(linkRow);
}

void BuildDetailsIPA::openLink()
{
    const QUrl url(ipaUrl_);
    auto opener = locator().get<UrlOpener>();
    if (!opener->canOpen(url) || !opener->open(url))
        qCDebug(lcBuilds) << "Could not launch " << ipaUrl_;
}

void BuildDetailsIPA::copyLink()
{
    locator().get<Clipboard>()->setText(ipaUrl_);
    locator().get<Notifications>()->showToast(QStringLiteral("IPA url copied"), {},
                                              Notifications::Kind::information,
                                              Notifications::defaultDuration);
}
