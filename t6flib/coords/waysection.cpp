#include "t6flib/coords/waysection.h"

std::wstring FormatWaySection(const VWaySection& section)
{
    return WayCoordToString(section.start) + L" - " + WayCoordToString(section.end);
}

std::wstring WaySectionToShortString(const VWaySection& section)
{
    return WayCoordToShortString(section.start) + L"-" + WayCoordToShortString(section.end);
}
