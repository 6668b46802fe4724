#pragma once

#include "t6flib/coords/waysection.h"

#include <cstdint>
#include <string>

// One way section the user selected for a chart. An empty direction code marks the station ways:
// the way code then names the station way and the section is unused.
struct VWaySectionEntry
{
    std::wstring dirCode;
    std::wstring wayCode;
    VWaySection section;
    std::int32_t repairProjectId = 0;
    bool useRepairProject = false;

    bool operator==(const VWaySectionEntry&) const = default;
};

// The chart substitution that names the repair project of the section, set while one is used.
inline const std::wstring REPAIR_ID_PLACEHOLDER = L"%REPAIR_ID%";
