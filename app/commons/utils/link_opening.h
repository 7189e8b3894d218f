#pragma once

#include <QUrl>

// Opens a link of the interface (documentation, web site, support address) in
// the system's browser or mail program. When none can open it, the address is
// put on the clipboard and a toast says so, so the user can paste it.
void openLink(const QUrl& url);
