#include "t6flib/coords/waycoord.h"

#include "baselib/text/utf8stream.h"

#include <boost/format.hpp>

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <locale>

namespace
{
// The metres rounded to whole metres. A walk of a road's lines makes hundreds of thousands of
// these, so the finite ones are written by std::to_chars rather than through a formatting stream;
// digits stay ungrouped whatever the user's settings.
std::wstring MetresText(float m)
{
    // Metres read from a damaged file may be no number at all: they are shown as they are
    // rather than rounded into an arbitrary integer.
    if (!std::isfinite(m))
        return (boost::wformat(L"%1%", std::locale::classic()) % m).str();
    // A huge value of a damaged file would overflow a conversion to an integer, so the rounded
    // value stays a double, written without decimals (and without the sign of a negative zero).
    char digits[std::numeric_limits<double>::max_exponent10 + 4];
    const auto end =
        std::to_chars(std::begin(digits), std::end(digits), std::round(double(m)) + 0.0, std::chars_format::fixed, 0)
            .ptr;
    return std::wstring(digits, end);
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
    return std::to_wstring(coord.km) + L" км " + MetresText(coord.m) + L" м";
}

std::wstring WayCoordToShortString(const VWayCoord& coord)
{
    return std::to_wstring(coord.km) + L":" + MetresText(coord.m);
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
