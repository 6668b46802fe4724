#include "live/ride/waypoint.h"

std::wstring GetWayPointKindText(std::int32_t kind)
{
    switch (kind)
    {
    case WAY_POINT_WAY_START:
        return L"начало пути";
    case WAY_POINT_OBJECT_START:
        return L"начало";
    case WAY_POINT_OBJECT_AXIS:
        return L"ось";
    case WAY_POINT_OBJECT_END:
        return L"конец";
    case WAY_POINT_SWITCH:
        return L"стрелка";
    case WAY_POINT_WAY_END:
        return L"конец пути";
    case WAY_POINT_USER:
        return L"пользовательская точка";
    case WAY_POINT_NONE:
        return L"точка не указана";
    default:
        return {};
    }
}

std::wstring VWayPoint::GetDescription() const
{
    if (kind == WAY_POINT_NONE)
        return GetWayPointKindText(kind);
    std::wstring text = WayCoordToString(coord) + L": ";
    switch (kind)
    {
    case WAY_POINT_WAY_START:
    case WAY_POINT_WAY_END:
    case WAY_POINT_USER:
        text += GetWayPointKindText(kind);
        break;
    case WAY_POINT_SWITCH:
        text += switchText;
        break;
    case WAY_POINT_OBJECT_START:
    case WAY_POINT_OBJECT_AXIS:
    case WAY_POINT_OBJECT_END:
        text += objectName + L" (" + objectCode + L") - " + GetWayPointKindText(kind);
        break;
    default:
        break;
    }
    return text;
}

std::wstring VWayPoint::GetTag() const
{
    switch (kind)
    {
    case WAY_POINT_WAY_START:
        return L"<Нач.напр.>";
    case WAY_POINT_SWITCH:
        return L"<Стрелка/" + objectCode + L">";
    case WAY_POINT_WAY_END:
        return L"<Конец напр.>";
    case WAY_POINT_USER:
        return L"<Произвольная точка>";
    case WAY_POINT_NONE:
        return L"<Неуказанная точка>";
    case WAY_POINT_OBJECT_START:
    case WAY_POINT_OBJECT_AXIS:
    case WAY_POINT_OBJECT_END:
        return L"<" + objectName + L"/" + GetWayPointKindText(kind) + L">";
    default:
        return {};
    }
}
