/*
 * Builds, for each kind of item in the road and route trees, the result that a selection stands
 * for: statements, a short text and a way selection. The functions keep no state and touch no
 * tree; they work from the values passed in, and parts left unset keep their defaults.
 */
#include "uilib/trees/roadselection.h"

#include <boost/format.hpp>

namespace
{

// Road name, kind and code: "Тестовая железная дорога", "ПЧ" and "7" give "Тестовая железная
// дорога ПЧ-7".
std::wstring DistanceText(const VRoadValues& road, const VDistanceValues& distance)
{
    return (boost::wformat(L"%1% %2%-%3%") % road.name % distance.kindName % distance.code).str();
}

} // namespace

VTreeSelection SelectRoad(const VRoadValues& road)
{
    VTreeSelection result;
    result.statements = RoadStatements(road.code);
    result.text = road.name;
    return result;
}

VTreeSelection SelectDistance(const VRoadValues& road, const VDistanceValues& distance,
                              const std::vector<VDistanceSectionValues>& sections)
{
    VTreeSelection result;
    result.statements = DistanceStatements(road.code, distance.code);
    result.text = DistanceText(road, distance);
    for (const auto& section : sections)
        result.selection.Add(section);
    return result;
}

VTreeSelection SelectRoadDistanceSection(const VRoadValues& road, const VDistanceValues& distance,
                                         const VDistanceSectionValues& section)
{
    VTreeSelection result;
    // Only the start of the section goes into the statements; the full range is kept in the
    // selection entry.
    result.statements =
        DistanceSectionStatements(section.dirCode, section.wayCode, std::nullopt, section.section.start);
    result.text = (boost::wformat(L"%1% %2%-%3%") % DistanceText(road, distance) % section.dirCode % section.wayCode).str();
    result.selection.Add(section);
    return result;
}

VTreeSelection SelectRoute(const VWaySelection& route)
{
    VTreeSelection result;
    result.statements = RouteStatements(route);
    result.text = route.GetName();
    result.selection = route;
    return result;
}

VTreeSelection SelectRouteSection(const VWaySelection& route, std::uint64_t position)
{
    // A position beyond the entries throws here, before a result is built.
    const auto& entry = route.At(position);
    VTreeSelection result;
    result.statements = RouteSectionStatements(entry);
    result.text = route.GetName();
    // The selection holds this one entry, although the text is the name of the whole route.
    result.selection.Add(entry);
    return result;
}

VTreeSelection SelectAllRoutes()
{
    VTreeSelection result;
    result.statements = WholeDatabaseStatements();
    return result;
}
