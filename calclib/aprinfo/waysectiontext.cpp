/*
 * Joins the texts of a section's two ends with a dash.
 */
#include "calclib/aprinfo/waysectiontext.h"

std::wstring FormatWaySection(const VWaySection& section)
{
    return WayCoordToString(section.start) + L" - " + WayCoordToString(section.end);
}
