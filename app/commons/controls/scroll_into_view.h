#pragma once

class QWidget;

// Scrolls the scroll area that holds `widget` (the nearest one) until the
// widget is in view; nothing happens outside a scroll area.
void scrollIntoView(QWidget* widget);
