#pragma once

#include "t6flib/coords/waysection.h"

#include <string>

// "10:1-13:950": both ends by WayCoordToShortString, the short form of FormatWaySection for the
// import messages and row descriptions.
std::wstring WaySectionToShortString(const VWaySection& section);
