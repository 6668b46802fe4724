/*
 * Joins the rounded texts of both ends, start first, without comparing them.
 */
#include "t6flib/coords/waysection.h"

std::wstring FormatWaySection(const VWaySection& section)
{
    return WayCoordToString(section.start) + L" - " + WayCoordToString(section.end);
}
