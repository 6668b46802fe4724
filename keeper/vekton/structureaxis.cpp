/*
 * Turns both ends into absolute coordinates, takes the middle there and converts it back to a way
 * coordinate.
 */
#include "keeper/vekton/structureaxis.h"

#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/admwayprocessing.h"
#include "baselib/core/exception.h"
#include "dblib/functions/waycoordinates.h"

VWayCoord GetStructureAxis(VVektonImportContext& context, VIBTransaction& transaction, std::int32_t& length,
                           const std::wstring& direction, const std::wstring& way, const VWayCoord& start,
                           const VWayCoord& end)
{
    std::wstring wayId;
    if (!AdmWayProcessing(context, wayId, direction, way, transaction))
        throw VSimpleException(L"AdmWayProcessing error", L"ERROR", V_SOURCE);
    const auto [startAbs, endAbs] = QueryAbsCoordsFast(context.database, transaction, wayId, start, end);
    // From 1000.0 to 1025.7 the whole length is 25, its half 12, and the middle lies at 1012.0.
    const auto whole = static_cast<std::int32_t>(endAbs - startAbs);
    const VWayCoord middle = QueryRealCoordFast(context.database, transaction, wayId, startAbs + whole / 2);
    // Set last, so that an exception from either conversion leaves the caller's value alone.
    length = whole;
    return middle;
}
