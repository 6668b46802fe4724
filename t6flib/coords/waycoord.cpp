#include "t6flib/coords/waycoord.h"

#include <boost/format.hpp>

#include <cmath>
#include <locale>

std::wstring WayCoordToString(const VWayCoord& coord)
{
    // The classic locale keeps digits ungrouped whatever the user's settings.
    return (boost::wformat(L"%1% км %2% м", std::locale::classic()) % coord.km % std::lround(coord.m)).str();
}

std::wostream& operator<<(std::wostream& stream, const VWayCoord& coord)
{
    return stream << WayCoordToString(coord);
}

std::wstring WaySectionToString(const std::wstring& name, const VWayCoord& start, const VWayCoord& end)
{
    return (boost::wformat(L"%1%: %2% км %3% м - %4% км %5% м", std::locale::classic()) % name % start.km % start.m %
            end.km % end.m)
        .str();
}
