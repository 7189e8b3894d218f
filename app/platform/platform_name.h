#pragma once

#include <QString>

// Name of the operating system the client runs on, as the service and the
// appcast spell it: "macos", "linux" or "windows".
QString platformName();
