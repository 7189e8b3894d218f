#pragma once

#include <QUrl>

// The address that makes the RustDesk viewer connect to a build machine:
// "rustdesk://connection/new/" + ID + "?password=" + password, each value
// percent-encoded so that "&", "#", "?" or a blank cannot break the address.
QUrl rustdeskAddress(const QString& rustdeskId, const QString& rustdeskPassword);
