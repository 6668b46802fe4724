#pragma once

// The description of the track a geometry package covers (route.xml): divisions, welded rail,
// sleepers, switches, set speeds, way classes, structures, odd kilometres, the alignment thread on
// straights, insulating joints and the passport norms and zero lines, from the a-priori
// information.

#include <cstdint>
#include <string>

class VAprinfo;

// What the header of the description names beside the section.
struct VLIRS_RouteHeader
{
    std::wstring dirCode;
    std::wstring wayCode;
    // -1 towards falling coordinates, 1 towards growing ones, anything else unknown.
    std::int32_t moveDirection = 0;
};

// The bytes of route.xml for the section from `a` to `b` (absolute coordinates in travel order,
// so `a` is the greater on a ride towards falling coordinates): objects are selected over the
// section whichever way it runs; the header's ends keep the travel order.
std::string MakeRouteXml(const VAprinfo& aprinfo, double a, double b, const VLIRS_RouteHeader& header);
