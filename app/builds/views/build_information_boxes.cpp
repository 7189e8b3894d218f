#include "builds/views/build_information_boxes.h"

#include "builds/views/status_color.h"
#include "l10n/l10n.h"
#include "settings.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The display status on a rounded chip of the status colour.
QLabel* statusChip(const Build& build)
{
    auto* chip = new QLabel(build.status.value_or(QString()));
    chip->setObjectName(QStringLiteral("buildStatusChip"));
    chip->setFont(TextStyles::font(13, QFont::DemiBold));
    chip->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 2px 10px;")
            .arg(colorOf(build.statusColor()).name()));
    return chip;
}

} // namespace

BuildGeneralInformationBox::BuildGeneralInformationBox(
    const Build& build, const std::optional<BuildConnectModel>& connectionDetails, QWidget* parent)
    : InfoBox(L10n().buildDetailGeneralInfoBoxTitle(), parent)
{
    setObjectName(QStringLiteral("BuildGeneralInformationBox"));
    const L10n texts;
    addRow(new InfoBoxRow(texts.buildDetailName(), build.name.value_or(QString())));
    addRow(new InfoBoxRow(texts.buildDetailApp(),
                          build.application.value_or(QStringLiteral("No application"))));
    addRow(new InfoBoxRow(texts.buildDetailStatus(), statusChip(build)));
    addRow(new InfoBoxRow(texts.buildDetailRemoteAccess(),
                          build.remoteDesktopStatus.value_or(QString())));
    addRow(new InfoBoxRow(texts.buildDetailCreator(), build.creator.value_or(QString())));
    if (connectionDetails)
        addRow(new BuildConnectionDetails(*connectionDetails));
}

BuildConnectionDetails::BuildConnectionDetails(const BuildConnectModel& details, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildConnectionDetails"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    const QString vnc =
        QStringLiteral("vnc://%1:%2").arg(details.hostIp).arg(details.remoteDesktopPort);
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("RustDesk relay server: "), QUrl(settings().base).host()},
        {QStringLiteral("RustDesk ID: "), details.rustdeskId},
        {QStringLiteral("RustDesk password: "), details.rustdeskPassword},
        {QStringLiteral("VNC: "), vnc},
        {QStringLiteral("user: "), QStringLiteral("quorix")},
        {QStringLiteral("password: "), details.password},
        {QStringLiteral("Stop time: "),
         details.stopTime.toLocalTime().toString(QStringLiteral("HH:mm:ss dd/MM/yyyy"))},
    };
    for (const auto& [label, value] : values)
        rows->addWidget(new InfoBoxRow(label, value));
}

BuildConfigBox::BuildConfigBox(const Build& build, QWidget* parent)
    : InfoBox(L10n().buildDetailConfigurationBoxTitle(), parent)
{
    setObjectName(QStringLiteral("BuildConfigBox"));
    const L10n texts;
    auto optionalRow = [this](const QString& label, const std::optional<QString>& value) {
        if (value)
            addRow(new InfoBoxRow(label, *value));
    };
    optionalRow(texts.buildDetailFlutterVersion(), build.flutterVersion);
    addRow(new InfoBoxRow(texts.buildDetailBuildType(),
                          build.buildType ? build.buildType->text() : QString()));
    optionalRow(texts.buildDetailProfile(), build.profile);
    optionalRow(texts.buildDetailCertificate(), build.certificate);
    optionalRow(texts.buildDetailMinSdk(), build.minSdk);
    optionalRow(texts.buildDetailAppVersion(), build.appVersion);
    if (build.buildNumber)
        optionalRow(texts.buildDetailBuildNumber(), QString::number(*build.buildNumber));
    optionalRow(texts.buildDetailMode(), build.mode);
    optionalRow(texts.buildDetailTarget(), build.target);
    optionalRow(texts.buildDetailFlavor(), build.flavor);
}
