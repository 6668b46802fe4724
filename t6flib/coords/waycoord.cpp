#include "t6flib/coords/waycoord.h"

#include <boost/format.hpp>

#include <cmath>
#include <locale>

std::wstring WayCoordToString(const VWayCoord& coord)
{
    // The classic locale keeps digits ungrouped whatever the user's settings.
    boost::wformat text(L"%1% км %2% м", std::locale::classic());
    text % coord.km;
    // Metres read from a damaged file may be no number at all: they are shown as they are
    // rather than rounded into an arbitrary integer.
    if (std::isfinite(coord.m))
        text % std::lround(coord.m);
    else
        text % coord.m;
    return text.str();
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
