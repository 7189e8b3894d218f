#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The accessible interfaces of the kit's own controls (rail entries, card
// headers, tables, form fields, links in sentences, toasts, dialogs), for Qt's accessibility
// factory list. Qt asks it once per object and class name; null leaves the
// object to the next factory.
QAccessibleInterface* kitAccessibleInterface(const QString& className, QObject* object);
