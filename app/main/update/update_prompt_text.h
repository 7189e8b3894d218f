#pragma once

#include <QString>

// The fixed English texts of the update prompt.
namespace UpdatePromptText {

QString title();
QString message(const QString& appName, const QString& newestVersion,
                const QString& installedVersion);
QString question();
QString updateNow();
QString ignore();
QString later();

} // namespace UpdatePromptText
