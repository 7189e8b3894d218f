/*
 * Supplies the prompt's wording: UpdateChecker::decide builds the message, and the dialog takes
 * the title, question and button captions directly.
 */
#include "main/update/update_prompt_text.h"

namespace UpdatePromptText {

QString title()
{
    return QStringLiteral("Update App?");
}

// "Demo", "1.5.0" and "1.2.0" give "A new version of Demo is available! Version 1.5.0 is now
// available-you have 1.2.0."
QString message(const QString& appName, const QString& newestVersion,
                const QString& installedVersion)
{
    QString text = QStringLiteral("A new version of {{appName}} is available! Version "
                                  "{{currentAppStoreVersion}} is now available-you have "
                                  "{{currentInstalledVersion}}.");
    text.replace(QStringLiteral("{{appName}}"), appName);
    text.replace(QStringLiteral("{{currentAppStoreVersion}}"), newestVersion);
    text.replace(QStringLiteral("{{currentInstalledVersion}}"), installedVersion);
    return text;
}

QString question()
{
    return QStringLiteral("Would you like to update it now?");
}

// The dialog also uses the captions as object names, so changing one renames its button.
QString updateNow()
{
    return QStringLiteral("UPDATE NOW");
}

QString ignore()
{
    return QStringLiteral("IGNORE");
}

QString later()
{
    return QStringLiteral("LATER");
}

} // namespace UpdatePromptText
