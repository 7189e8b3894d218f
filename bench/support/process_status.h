#pragma once

#include <QByteArray>

// A field of /proc/self/status in bytes ("VmRSS": resident now, "VmHWM": the
// peak resident size); 0 when it cannot be read.
qint64 processStatusBytes(const QByteArray& field);

// Makes the peak resident size start again from the current one; false when
// the system does not allow it.
bool resetPeakResident();
