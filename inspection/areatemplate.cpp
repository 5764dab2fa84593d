/*
 * Copies the previous settings with area and notes cleared; no requirements gives defaults.
 */
#include "areatemplate.h"

InspectionSettings nextAreaSettings(const InspectionSettings &previous)
{
    if (!previous.hasRequirements())
        return {};
    InspectionSettings next = previous;
    next.job.area.clear();
    next.job.notes.clear();
    return next;
}
