#pragma once

// What a selected item of the direction tree stands for: its statements, a short text and the
// way selection with the direction type as kind. The tree calls these with its items' data.

#include "t6flib/coords/waysection.h"
#include "uilib/trees/selectionstatements.h"
#include "uilib/tripfiles/wayselection.h"

#include <cstdint>
#include <string>
#include <vector>

// The values a direction item carries.
struct VDirectionValues
{
    std::wstring code;
    std::wstring name;
    std::int32_t type = 0; // ADM_DIRECTION.enu_dir_type_id
};

// The values a way-section or distance-section item carries.
struct VWaySectionValues
{
    std::wstring wayCode;
    VWaySection section;
    std::wstring periodStart;
    std::wstring periodEnd;
};

struct VTreeSelection
{
    VSelectionStatements statements;
    std::wstring text;
    VWaySelection selection;
};

// Only types 1 and 2 are station directions in the statements; a higher type is listed with the
// station ways but selects as a main-ways direction.
VDirectionCondition DirectionConditionOf(std::int32_t directionType);

// "90001-1 12 км 100 м - 15 км 0 м": whole metres.
std::wstring WaySectionSelectionText(const std::wstring& directionCode, const std::wstring& wayCode,
                                     const VWaySection& section);

// The root: the whole database, kind -1.
VTreeSelection SelectWholeDatabase();
// "Главные пути" (type 0) or "Станционные пути" (type 1).
VTreeSelection SelectDirectionType(std::int32_t type);
// A direction with the way sections loaded under it, one entry each.
VTreeSelection SelectDirection(const VDirectionValues& direction, const std::vector<VWaySectionValues>& waySections);
VTreeSelection SelectWaySection(const VDirectionValues& direction, const VWaySectionValues& waySection);
VTreeSelection SelectDistanceSection(const VDirectionValues& direction, const VWaySectionValues& distanceSection);
