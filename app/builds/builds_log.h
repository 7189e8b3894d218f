#pragma once

#include <QLoggingCategory>

// The diagnostic log of the builds area.
Q_DECLARE_LOGGING_CATEGORY(lcBuilds)
