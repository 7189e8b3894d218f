#pragma once

#include "builds/models/build_connect_model.h"

#include <QCoroTask>
#include <QString>

class QWidget;

// The credentials to connect to a build machine by hand (RustDesk or VNC), as
// rich text with the values in bold and HTML-escaped.
QString manualConnectionText(const BuildConnectModel& details, const QString& relayHost);

// "Connexion settings and credentials": the text above, selectable, with a
// single "Ok" button.
QCoro::Task<> openManualConnectionDialog(QWidget* screen, BuildConnectModel details);
