#pragma once

// The service's web pages the account screens link to.
enum class WebPage { home, passwordReset };

// Opens the page in the default browser when the system can open it; otherwise
// writes a diagnostic line and does nothing.
void openWebPage(WebPage page);
