#pragma once

// The service's web pages the account screens link to.
enum class WebPage { home, passwordReset };

// Opens the page in the default browser (see openLink).
void openWebPage(WebPage page);
