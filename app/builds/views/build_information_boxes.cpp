/*
 * Fills boxes of label and value rows from a build, creating the rows once and only changing their
 * values and visibility afterwards. The general box writes each row by hand and passes the
 * connection details on to a nested widget, which it shows only while there are any. The
 * configuration box instead keeps a list pairing each row with a function that reads its value,
 * and one loop updates them all.
 */
#include "builds/views/build_information_boxes.h"

#include "builds/views/status_color.h"
#include "l10n/l10n.h"
#include "settings.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

BuildConnectionDetails::BuildConnectionDetails(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildConnectionDetails"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    // The order of these labels is a contract with setDetails, which fills the rows by position. A
    // label added, removed or moved here needs the same change in the list of values there.
    for (const char* label : {"RustDesk relay server: ", "RustDesk ID: ", "RustDesk password: ",
                              "VNC: ", "user: ", "password: ", "Stop time: "}) {
        rows_.append(new InfoBoxRow(QString::fromLatin1(label), QString()));
        rows->addWidget(rows_.last());
    }
}

void BuildConnectionDetails::setDetails(const BuildConnectModel& details)
{
    // One value for each label of the constructor, in the same order. The loop below runs over the
    // rows, so a shorter list would be read past its end.
    const QStringList values = {
        QUrl(settings().base).host(),
        details.rustdeskId,
        details.rustdeskPassword,
        QStringLiteral("vnc://%1:%2").arg(details.hostIp).arg(details.remoteDesktopPort),
        QStringLiteral("quorix"),
        details.password,
        details.stopTime.toLocalTime().toString(QStringLiteral("HH:mm:ss dd/MM/yyyy")),
    };
    for (qsizetype row = 0; row < rows_.size(); ++row)
        rows_.at(row)->setValue(values.at(row));
}

BuildGeneralInformationBox::BuildGeneralInformationBox(QWidget* parent)
    : InfoBox(L10n().buildDetailGeneralInfoBoxTitle(), parent)
{
    setObjectName(QStringLiteral("BuildGeneralInformationBox"));
    const L10n texts;
    name_ = new InfoBoxRow(texts.buildDetailName(), QString());
    application_ = new InfoBoxRow(texts.buildDetailApp(), QString());
    statusChip_ = new QLabel;
    statusChip_->setObjectName(QStringLiteral("buildStatusChip"));
    statusChip_->setFont(TextStyles::font(13, QFont::DemiBold));
    remoteAccess_ = new InfoBoxRow(texts.buildDetailRemoteAccess(), QString());
    creator_ = new InfoBoxRow(texts.buildDetailCreator(), QString());
    connectionDetails_ = new BuildConnectionDetails;
    connectionDetails_->hide();
    addRow(name_);
    addRow(application_);
    addRow(new InfoBoxRow(texts.buildDetailStatus(), statusChip_));
    addRow(remoteAccess_);
    addRow(creator_);
    addRow(connectionDetails_);
}

// Every row is written on each call, so a value the new build lacks replaces the old one with an
// empty text or the "No application" fallback.
void BuildGeneralInformationBox::setBuild(const Build& build,
                                          const std::optional<BuildConnectModel>& connectionDetails)
{
    name_->setValue(build.name.value_or(QString()));
    application_->setValue(build.application.value_or(QStringLiteral("No application")));
    // The display status on a rounded chip of the status colour.
    statusChip_->setText(build.status.value_or(QString()));
    const QString chipStyle =
        QStringLiteral("background: %1; color: white; border-radius: 9px; padding: 2px 10px;")
            .arg(colorOf(build.statusColor()).name());
    // Setting a style sheet makes Qt restyle the label even if the text is the same, so it is set
    // only when the colour has changed.
    if (statusChip_->styleSheet() != chipStyle)
        statusChip_->setStyleSheet(chipStyle);
    remoteAccess_->setValue(build.remoteDesktopStatus.value_or(QString()));
    creator_->setValue(build.creator.value_or(QString()));
    // Without details the widget is just hidden; its rows are written only when there is something
    // to put in them.
    if (connectionDetails)
        connectionDetails_->setDetails(*connectionDetails);
    connectionDetails_->setVisible(connectionDetails.has_value());
}

BuildConfigBox::BuildConfigBox(QWidget* parent)
    : InfoBox(L10n().buildDetailConfigurationBoxTitle(), parent)
{
    setObjectName(QStringLiteral("BuildConfigBox"));
    const L10n texts;
    addValueRow(texts.buildDetailFlutterVersion(), &Build::flutterVersion);
    // An absent type gives an empty string, not an empty optional, so this row stays visible with
    // no value where the others would hide.
    addValueRow(texts.buildDetailBuildType(), [](const Build& build) -> std::optional<QString> {
        return build.buildType ? build.buildType->text() : QString();
    });
    addValueRow(texts.buildDetailProfile(), &Build::profile);
    addValueRow(texts.buildDetailCertificate(), &Build::certificate);
    addValueRow(texts.buildDetailMinSdk(), &Build::minSdk);
    addValueRow(texts.buildDetailAppVersion(), &Build::appVersion);
    // The number needs turning into text, and the check first keeps an absent number an empty
    // optional, which hides the row.
    addValueRow(texts.buildDetailBuildNumber(), [](const Build& build) -> std::optional<QString> {
        if (!build.buildNumber)
            return std::nullopt;
        return QString::number(*build.buildNumber);
    });
    addValueRow(texts.buildDetailMode(), &Build::mode);
    addValueRow(texts.buildDetailTarget(), &Build::target);
    addValueRow(texts.buildDetailFlavor(), &Build::flavor);
}

// Value is a std::function, so it takes a lambda as well as a pointer to a member such as
// &Build::profile, which it reads from the build it is called with. Rows appear in the order of
// the calls and stay hidden until setBuild finds a value.
void BuildConfigBox::addValueRow(const QString& label, Value value)
{
    auto* row = new InfoBoxRow(label, QString());
    row->hide();
    addRow(row);
    rows_.append({row, std::move(value)});
}

void BuildConfigBox::setBuild(const Build& build)
{
    // The const view keeps the loop from detaching the list, which would copy it if it were
    // shared.
    for (const auto& [row, value] : std::as_const(rows_)) {
        const std::optional<QString> shown = value(build);
        row->setValue(shown.value_or(QString()));
        // Visibility follows the presence of a value, not its length: a value that is present but
        // empty still shows its row.
        row->setVisible(shown.has_value());
    }
}
