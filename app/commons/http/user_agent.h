#pragma once

#include <QByteArray>

// The User-Agent of every request to the service (JSON calls, downloads, the
// event stream, the update check), so that its logs tell this client and its
// version: "quorix-desktop/VERSION (SYSTEM; Qt VERSION)".
QByteArray userAgent();
