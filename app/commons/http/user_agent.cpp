#include "commons/http/user_agent.h"

#include <QSysInfo>
#include <QtGlobal>

namespace {

// Printable ASCII only, without the characters that would end or escape the
// header's comment.
QByteArray headerSafe(const QString& text)
{
    QByteArray safe;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x20 && unit < 0x7f && unit != '\\' && unit != '(' && unit != ')')
            safe += char(unit);
    }
    return safe.simplified();
}

} // namespace

QByteArray userAgent()
{
    static const QByteArray value = "quorix-desktop/" QUORIX_VERSION " (" +
                                    headerSafe(QSysInfo::prettyProductName()) + "; Qt " +
                                    qVersion() + ")";
    return value;
}
