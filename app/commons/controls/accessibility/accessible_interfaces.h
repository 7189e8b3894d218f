#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

// The accessible interfaces of the kit's own controls (rail entries, card
// headers, tables, form fields, links in sentences, toasts, dialogs), for Qt's accessibility
// factory list. Qt asks it once per object and class name; null leaves the
// object to the next factory.
QAccessibleInterface* kitAccessibleInterface(const QString& className, QObject* object);

// Drops the interface Qt keeps for `object`, so the next query asks the
// factories again: for a widget that becomes a kit part (a table cell) after a
// reader may already have asked about it.
void forgetAccessibleInterface(QObject* object);
