#pragma once

// Makes every connection of the client follow the system's network settings:
// the proxy configuration (on Linux the https_proxy, http_proxy and no_proxy
// variables or the desktop's settings, on macOS the system settings), and TLS
// certificates checked against the system's store, a failed check ending the
// request with its reason in the diagnostics.
void setUpNetwork();
