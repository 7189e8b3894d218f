/*
 * Stores the offset and tells listeners on every call, changed or not.
 */
#include "commons/controls/custom_data_table_controller.h"

void CustomDataTableController::setScrollMetrics(int offset, int maximumOffset)
{
    scrollOffset_ = offset;
    scrollable_ = maximumOffset > 0;
    emit changed();
}
