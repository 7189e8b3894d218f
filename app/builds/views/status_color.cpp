/*
 * Maps status colours to fixed opaque tones.
 */
#include "builds/views/status_color.h"

QColor colorOf(StatusColor color)
{
    switch (color) {
    case StatusColor::green:
        return QColor(0xFF4CAF50);
    case StatusColor::red:
        return QColor(0xFFF44336);
    case StatusColor::orange:
        return QColor(0xFFFF9800);
    case StatusColor::blue:
        return QColor(0xFF2196F3);
    case StatusColor::pink:
        return QColor(0xFFE91E63);
    // Purple leaves the switch and shares the final return with values outside the listed cases.
    case StatusColor::purple:
        break;
    }
    return QColor(0xFF9C27B0);
}
