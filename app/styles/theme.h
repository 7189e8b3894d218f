#pragma once

class QApplication;

// Loads the theme's fonts and applies the dark theme (palette, default font and
// style sheet) to the whole application.
void applyDarkTheme(QApplication& application);
