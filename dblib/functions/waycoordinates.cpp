/*
 * Converts between a kilometre with metres and an absolute coordinate by selecting from the
 * database's own functions through cached statements. Inputs are rounded before they are bound,
 * and results are read as text from the first row and parsed, with a result without rows turned
 * into an exception.
 */
#include "dblib/functions/waycoordinates.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <locale>
#include <vector>

namespace
{

// A column of the first row as text; a result without rows is out of range.
std::wstring FirstRowText(const VIBDataHandlerParameter& rows, std::size_t column)
{
    // Checked before the read, so that a point the database cannot convert ends in an exception
    // and not in a coordinate of 0.
    if (rows.GetRowCount() == 0)
        throw OUT_OF_BOUNDS_ERROR;
    return rows.GetValue(0, column).ToString(std::locale::classic());
}

// The way's id and the point as get_abscoord_fast takes them; the metre rounded to six decimals.
std::vector<VIBField> AbsCoordParams(const std::wstring& wayId, const VWayCoord& coord)
{
    // The order is that of the function's first three markers. Rounding drops the tail a metre
    // gets from single precision: 0.1 held as a float is 0.10000000149 as a double and goes out as
    // 0.1.
    return {VIBField::FromText(wayId), VIBField::FromLong(coord.km), VIBField::FromDouble(std::round(coord.m * 1e6) / 1e6)};
}

} // namespace

double RoundToSignificantDigits(double value, int digits)
{
    // Zero has no finite logarithm, and infinities and NaN have no digits to round, so these
    // values return unchanged.
    if (value == 0 || !std::isfinite(value))
        return value;
    // The number of digits before the decimal point. For 1234567.891234 the logarithm is about
    // 6.09, which gives 7; with 12 digits the scale is 10^5 and the result 1234567.89123. For
    // 0.00123 it is -2, and the scale grows to 10^14.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    const double scale = std::pow(10.0, digits - magnitude);
    return std::round(value * scale) / scale;
}

double QueryAbsCoordFast(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                         const std::wstring& wayId, const VWayCoord& coord)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    VIBDataHandlerParameter rows;
    database->ExecuteCachedQueryWithParams(transaction, "select abscoord from get_abscoord_fast(?, ?, ?, current_date)",
                                           AbsCoordParams(wayId, coord), rows);
    return WStringToDouble(FirstRowText(rows, 0));
}

std::pair<double, double> QueryAbsCoordsFast(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                                             const std::wstring& wayId, const VWayCoord& first,
                                             const VWayCoord& second)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    // The six cells must stand in the order of the markers below: way, kilometre and metre of the
    // first point, then the same of the second.
    std::vector<VIBField> params = AbsCoordParams(wayId, first);
    const std::vector<VIBField> more = AbsCoordParams(wayId, second);
    params.insert(params.end(), more.begin(), more.end());
    VIBDataHandlerParameter rows;
    // A cross join has no row when either side has none, so one point that cannot be converted
    // fails the pair.
    database->ExecuteCachedQueryWithParams(transaction,
                                           "select a.abscoord, b.abscoord from get_abscoord_fast(?, ?, ?, current_date) a "
                                           "cross join get_abscoord_fast(?, ?, ?, current_date) b",
                                           params, rows);
    return {WStringToDouble(FirstRowText(rows, 0)), WStringToDouble(FirstRowText(rows, 1))};
}

VWayCoord QueryRealCoordFast(const std::shared_ptr<VIBDatabase>& database, VIBTransaction& transaction,
                             const std::wstring& wayId, double absCoord)
{
    if (!database)
        throw NULL_POINTER_ERROR;
    VIBDataHandlerParameter rows;
    database->ExecuteCachedQueryWithParams(transaction, "select km, m from get_realcoord_fast(?, ?, current_date)",
                                     {VIBField::FromText(wayId), VIBField::FromDouble(RoundToSignificantDigits(absCoord, 12))},
                                     rows);
    // A sign and decimal digits within 32 bits; an empty (NULL) or other text is refused.
    const std::int32_t km = boost::lexical_cast<std::int32_t>(WStringToUtf8(FirstRowText(rows, 0)));
    // The metre is parsed as a double and then narrowed to a float, so it keeps about seven
    // significant digits.
    return VWayCoord(km, static_cast<float>(WStringToDouble(FirstRowText(rows, 1))));
}
