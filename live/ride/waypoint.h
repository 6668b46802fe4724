#pragma once

// The start or end point of a route fragment, as a control message or the ride start dialog gives
// it, with the texts that name it in logs, lists and route files.

#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <string>

// What a point is.
enum VWayPointKind : std::int32_t
{
    WAY_POINT_WAY_START = 0,
    WAY_POINT_OBJECT_START = 1,
    WAY_POINT_OBJECT_AXIS = 2,
    WAY_POINT_OBJECT_END = 3,
    WAY_POINT_SWITCH = 4,
    WAY_POINT_WAY_END = 5,
    WAY_POINT_USER = 6,
    WAY_POINT_NONE = 7,
};

// Where the coordinate of a ride started at the point comes from.
enum VWayPointBinding : std::int32_t
{
    // "начало участка"
    WAY_POINT_BINDING_SECTION_START = 0,
    // "метка оператора"
    WAY_POINT_BINDING_OPERATOR_MARK = 1,
};

// "начало пути" ... "точка не указана" for kinds 0 to 7; empty for any other kind.
std::wstring GetWayPointKindText(std::int32_t kind);

struct VWayPoint
{
    std::int32_t kind = WAY_POINT_NONE;
    // The station or other object.
    std::wstring objectName;
    // The object's code; for a switch its number.
    std::wstring objectCode;
    std::wstring switchText;
    VWayCoord coord;
    // Written into route files.
    std::int32_t objectId = 0;
    // How the ride binds its coordinate at the point.
    std::int32_t binding = WAY_POINT_BINDING_SECTION_START;

    // "<coordinate>: " and what the point is: the kind text (kinds 0, 5, 6), the switch text (4),
    // "<name> (<code>) - <kind text>" (1 to 3); kind 7 is "точка не указана" alone, and any
    // other kind the coordinate and ": " alone.
    std::wstring GetDescription() const;
    // The short tag of lists and route files, "<Стрелка/12>" and the like; empty for an unknown
    // kind.
    std::wstring GetTag() const;
};
