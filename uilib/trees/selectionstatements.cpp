#include "uilib/trees/selectionstatements.h"

#include "uilib/trees/selectionsql.h"
#include "uilib/tripfiles/wayselection.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/format.hpp>

#include <cstdio>

namespace
{

std::wstring RoundedMetres(float metres)
{
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%0.0f", static_cast<double>(metres));
    return text;
}

std::wstring TruncatedMetres(float metres)
{
    return std::to_wstring(static_cast<long long>(metres));
}

boost::wformat RouteEntryFormat(const std::wstring& text, const VWaySectionEntry& entry)
{
    boost::wformat format(text);
    format % SqlTextLiteral(entry.dirCode) % SqlTextLiteral(entry.wayCode) % entry.section.start.km %
        TruncatedMetres(entry.section.start.m) % entry.section.end.km % TruncatedMetres(entry.section.end.m);
    return format;
}

} // namespace

const std::wstring& DirectionConditionText(VDirectionCondition condition)
{
    static const std::wstring stationGroup = L"(d.enu_dir_type_id > 0) ";
    static const std::wstring stationDirection = L"d.enu_dir_type_id > 0 ";
    static const std::wstring mainWays = L"(d.enu_dir_type_id < 0 or d.enu_dir_type_id = 0) ";
    switch (condition)
    {
    case VDirectionCondition::StationGroup:
        return stationGroup;
    case VDirectionCondition::StationDirection:
        return stationDirection;
    case VDirectionCondition::MainWays:
        break;
    }
    return mainWays;
}

std::wstring SqlTextLiteral(const std::wstring& text)
{
    return L"'" + boost::replace_all_copy(text, L"'", L"''") + L"'";
}

VSelectionStatements WholeDatabaseStatements()
{
    return {WHOLE_DATABASE_WAYS_SQL, WHOLE_DATABASE_TRIPS_SQL};
}

VSelectionStatements DirectionTypeStatements(VDirectionCondition condition)
{
    const auto& text = DirectionConditionText(condition);
    return {(boost::wformat(DIRECTION_TYPE_WAYS_SQL) % text).str(),
            (boost::wformat(DIRECTION_TYPE_TRIPS_SQL) % text).str()};
}

VSelectionStatements DirectionStatements(const std::wstring& directionCode, VDirectionCondition condition)
{
    const auto code = SqlTextLiteral(directionCode);
    const auto& text = DirectionConditionText(condition);
    return {(boost::wformat(DIRECTION_WAYS_SQL) % code % text).str(),
            (boost::wformat(DIRECTION_TRIPS_SQL) % code % text).str()};
}

VSelectionStatements WaySectionStatements(const std::wstring& directionCode, const std::wstring& wayCode,
                                          VDirectionCondition condition, const VWayCoord& start)
{
    const auto direction = SqlTextLiteral(directionCode);
    const auto way = SqlTextLiteral(wayCode);
    const auto& text = DirectionConditionText(condition);
    const auto metres = RoundedMetres(start.m);
    return {(boost::wformat(WAY_SECTION_WAYS_SQL) % direction % way % text % start.km % metres).str(),
            (boost::wformat(WAY_SECTION_TRIPS_SQL) % direction % way % text % start.km % metres).str()};
}

VSelectionStatements DistanceSectionStatements(const std::wstring& directionCode, const std::wstring& wayCode,
                                               std::optional<VDirectionCondition> condition,
                                               const VWayCoord& start)
{
    const auto direction = SqlTextLiteral(directionCode);
    const auto way = SqlTextLiteral(wayCode);
    const auto text = condition ? DirectionConditionText(*condition) + L" and " : std::wstring();
    const auto metres = RoundedMetres(start.m);
    return {(boost::wformat(DISTANCE_SECTION_WAYS_SQL) % direction % way % text % start.km % metres).str(),
            (boost::wformat(DISTANCE_SECTION_TRIPS_SQL) % direction % way % text % start.km % metres).str()};
}

VSelectionStatements RoadStatements(const std::wstring& roadCode)
{
    const auto road = SqlTextLiteral(roadCode);
    return {(boost::wformat(ROAD_WAYS_SQL) % road).str(), (boost::wformat(ROAD_TRIPS_SQL) % road).str()};
}

VSelectionStatements DistanceStatements(const std::wstring& roadCode, const std::wstring& distanceCode)
{
    const auto road = SqlTextLiteral(roadCode);
    const auto distance = SqlTextLiteral(distanceCode);
    return {(boost::wformat(DISTANCE_WAYS_SQL) % road % distance).str(),
            (boost::wformat(DISTANCE_TRIPS_SQL) % road % distance).str()};
}

VSelectionStatements RouteStatements(const VWaySelection& route)
{
    if (route.Count() == 0)
        return {EMPTY_ROUTE_WAYS_SQL, EMPTY_ROUTE_TRIPS_SQL};
    std::wstring ways;
    std::wstring trips = ROUTE_TRIPS_SQL;
    for (std::uint64_t i = 0; i < route.Count(); ++i)
    {
        if (i > 0)
        {
            ways += ROUTE_WAYS_UNION;
            trips += ROUTE_TRIPS_OR;
        }
        ways += RouteEntryFormat(ROUTE_ENTRY_WAYS_SQL, route.At(i)).str();
        trips += RouteEntryFormat(ROUTE_ENTRY_TRIPS_CONDITION, route.At(i)).str();
    }
    return {ways + ROUTE_WAYS_ORDER, trips};
}

VSelectionStatements RouteSectionStatements(const VWaySectionEntry& entry)
{
    return {RouteEntryFormat(ROUTE_SECTION_WAYS_SQL, entry).str(),
            ROUTE_TRIPS_SQL + RouteEntryFormat(ROUTE_ENTRY_TRIPS_CONDITION, entry).str()};
}
