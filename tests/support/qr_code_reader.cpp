/*
 * Runs the zbarimg program on the saved picture and returns its trimmed output, which is empty
 * when it finds no code.
 */
#include "qr_code_reader.h"

#include <QProcess>

QString readQrCode(const QImage& image, const QString& path)
{
    if (!image.save(path))
        return QStringLiteral("<not saved>");
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!zbar.waitForFinished(10000))
        return QStringLiteral("<zbarimg did not finish>");
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
