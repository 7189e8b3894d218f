/*
 * Forwards to the application's clipboard, so a QGuiApplication must exist before either call.
 */
#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void QtClipboard::setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text();
}
