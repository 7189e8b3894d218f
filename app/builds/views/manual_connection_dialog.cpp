/*
 * Puts the details for connecting to a machine by hand into one rich-text string and shows that
 * string in a modal dialog. The string is assembled without touching any widget; the coroutine
 * then wraps it in a styled label and waits on the modal. Because the label renders HTML, the
 * values taken from the details and the relay host are escaped first.
 */
#include "builds/views/manual_connection_dialog.h"

#include "commons/controls/default_modal.h"
#include "settings.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

namespace {

QString bold(const QString& value)
{
    // Escaping comes before the tags are added, so a password such as a<b is shown as typed
    // instead of being read as markup.
    return QStringLiteral("<b>") + value.toHtmlEscaped() + QStringLiteral("</b>");
}

} // namespace

QString manualConnectionText(const BuildConnectModel& details, const QString& relayHost)
{
    return QStringLiteral("Failed to start Rustdesk automatically. Try to install rustdesk or "
                          "connect manually with "
                          "the following information.<br><br>") +
           QStringLiteral("RustDesk relay server: ") + relayHost.toHtmlEscaped() +
           QStringLiteral("<br>") + QStringLiteral("RustDesk ID: ") + bold(details.rustdeskId) +
           QStringLiteral("<br>") + QStringLiteral("RustDesk password: ") +
           bold(details.rustdeskPassword) + QStringLiteral("<br>") + QStringLiteral("VNC: ") +
           bold(QStringLiteral("vnc://") + details.hostIp + QStringLiteral(":") +
                QString::number(details.remoteDesktopPort)) +
           QStringLiteral("<br>") + QStringLiteral("user: ") + bold(QStringLiteral("quorix")) +
           QStringLiteral("<br>") + QStringLiteral("password: ") + bold(details.password);
}

// The details are taken by value, so the coroutine keeps its own copy while it is suspended.
QCoro::Task<> openManualConnectionDialog(QWidget* screen, BuildConnectModel details)
{
    // Only the host part of the configured base is shown; scheme, port and path are dropped.
    auto* text = new QLabel(manualConnectionText(details, QUrl(settings().base).host()));
    text->setObjectName(QStringLiteral("manualConnectionText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setFont(TextStyles::font(16));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(Colors::text));
    text->setPalette(palette);
    const QString title = QStringLiteral("Connexion settings and credentials");
    const QString ok = QStringLiteral("Ok");
    co_await defaultModalFunction(screen, title, {}, {}, ok, text, true);
}
