#pragma once

#include <QCoroTask>

class QMainWindow;

// Registers the application-wide instances in the locator.
void setupLocator();

// The client's entry, run once by the host after it has registered the platform
// implementations. Completes when the root view is on the window.
QCoro::Task<> appMain(QMainWindow* window);
