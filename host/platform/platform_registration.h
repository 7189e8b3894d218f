#pragma once

class QWidget;

// Registers the Qt implementations of the platform seams in the locator.
void registerPlatformImplementations(QWidget* mainWindow);
