/*
 * Joins both ends' short texts with a hyphen, even when they are equal.
 */
#include "t6flib/coords/waysectiontext.h"

std::wstring WaySectionToShortString(const VWaySection& section)
{
    return WayCoordToShortString(section.start) + L"-" + WayCoordToShortString(section.end);
}
