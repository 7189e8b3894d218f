/*
 * Shows the address of an IPA as a QR code and as a link with a copy button. `setUrl` is the one
 * place that changes the address: it stores it and updates both displays, while opening and
 * copying read the stored value at the time of the click.
 */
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
    , qrCode_(new QrCodeView(QString()))
    , link_(new QLabel)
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
    top->addWidget(qrCode_);
    top->addStretch();
    layout->addLayout(top);

    auto* linkRow = new QHBoxLayout;
    link_->setObjectName(QStringLiteral("ipaLink"));
    link_->setTextFormat(Qt::RichText);
    link_->setCursor(Qt::PointingHandCursor);
    link_->setFont(TextStyles::font(14));
    // QLabel doesn't open links itself by default but emits this signal, which lets the click go
    // through `UrlOpener`.
    connect(link_, &QLabel::linkActivated, this, &BuildDetailsIPA::openLink);
    auto* copy = new IconButton(IconButton::Icon::copy, 28);
    copy->setObjectName(QStringLiteral("ipaCopy"));
    copy->setToolTip(QStringLiteral("Copy IPA url"));
    connect(copy, &QAbstractButton::clicked, this, &BuildDetailsIPA::copyLink);
    linkRow->addWidget(link_);
    linkRow->addWidget(copy);
    linkRow->addStretch();
    layout->addLayout(linkRow);
    // Needs both widgets, so it comes after they are set up.
    setUrl(ipaUrl);
}

void BuildDetailsIPA::setUrl(const QString& ipaUrl)
{
    ipaUrl_ = ipaUrl;
    qrCode_->setText(ipaUrl);
    // The label is rich text, so the address is escaped: `a&b` becomes `a&amp;b` in the markup and
    // still reads `a&b`. The href is a mere placeholder, as `openLink` uses `ipaUrl_` instead.
    link_->setText(QStringLiteral("<a href=\"#\" style=\"color:#2196F3;\">%1</a>")
                       .arg(ipaUrl.toHtmlEscaped()));
}

void BuildDetailsIPA::openLink()
{
    const QUrl url(ipaUrl_);
    auto opener = locator().get<UrlOpener>();
    // `open` is tried after `canOpen` agrees; a failure of either is logged and the user sees no
    // message.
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
