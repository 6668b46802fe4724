#include "t6flib/coords/waycoord.h"

#include "baselib/text/utf8stream.h"

#include <boost/format.hpp>

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>

namespace
{
// Fills the two placeholders with the km and the metres rounded to whole metres.
std::wstring FormatWayCoord(const wchar_t* format, const VWayCoord& coord)
{
    // The classic locale keeps digits ungrouped whatever the user's settings.
    boost::wformat text(format, std::locale::classic());
    text % coord.km;
    // Metres read from a damaged file may be no number at all: they are shown as they are
    // rather than rounded into an arbitrary integer.
    // A huge value of a damaged file would overflow a conversion to an integer, so the rounded
    // value stays a double, written without decimals (and without the sign of a negative zero).
    if (std::isfinite(coord.m))
        text % boost::io::group(std::fixed, std::setprecision(0), std::round(double(coord.m)) + 0.0);
    else
        text % coord.m;
    return text.str();
}
}

VWayCoord ToWholeMetres(const VWayCoord& coord, float kmEnd, float nextStart)
{
    if (!std::isfinite(coord.m))
        return coord;
    // Metres narrowed to a float may come up to the km's end from just before it. (The last km
    // number has no next one.) Adding 0 drops the sign of a negative zero.
    if (coord.m >= kmEnd && coord.km < std::numeric_limits<std::int32_t>::max())
        return {coord.km + 1, std::trunc(nextStart) + 0.0f};
    return {coord.km, std::trunc(coord.m) + 0.0f};
}

bool IsWholeMetres(const VWayCoord& coord)
{
    return !std::isfinite(coord.m) || coord.m == std::trunc(coord.m);
}

std::wstring WayCoordToString(const VWayCoord& coord)
{
    return FormatWayCoord(L"%1% км %2% м", coord);
}

std::wstring WayCoordToShortString(const VWayCoord& coord)
{
    return FormatWayCoord(L"%1%:%2%", coord);
}

std::wostream& operator<<(std::wostream& stream, const VWayCoord& coord)
{
    return stream << WayCoordToString(coord);
}

VUtf8Stream& operator<<(VUtf8Stream& stream, const VWayCoord& coord)
{
    return stream << WayCoordToString(coord);
}

std::wstring WaySectionToString(const std::wstring& name, const VWayCoord& start, const VWayCoord& end)
{
    return (boost::wformat(L"%1%: %2% км %3% м - %4% км %5% м", std::locale::classic()) % name % start.km % start.m %
            end.km % end.m)
        .str();
}
