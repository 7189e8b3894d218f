#pragma once

#include "builds/models/build.h"

#include <QColor>

// The palette colour of a build status (the standard Material tones).
QColor colorOf(StatusColor color);
