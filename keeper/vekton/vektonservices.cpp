/*
 * Each function leaves its answer in the caller's reference and also returns it. The two
 * coordinate functions get the way's id from AdmWayProcessing but pass its failure on differently:
 * one throws, the other gives MirrorWayCoord an empty optional.
 */
#include "keeper/vekton/vektonservices.h"

#include "keeper/imports/importperiods.h"
#include "keeper/imports/mirrorcoord.h"
#include "keeper/imports/vektonimportcontext.h"
#include "keeper/vekton/admwayprocessing.h"
#include "baselib/core/exception.h"
#include "dblib/functions/waycoordinates.h"

#include <optional>

std::wstring GetVektonVersion(const VVektonImportContext& context, std::wstring& version,
                              VIBTransaction& transaction, const std::wstring& roadCode, const std::wstring& entity)
{
    // Picks the overload that takes the database, so this is no recursion.
    version = GetVektonVersion(context.database, transaction, roadCode, entity);
    return version;
}

VWayCoord GetMiddleWayCoord(VVektonImportContext& context, VWayCoord& result, VIBTransaction& transaction,
                            std::int32_t length, const std::wstring& direction, const std::wstring& way,
                            const VWayCoord& start, const VWayCoord&)
{
    std::wstring wayId;
    if (!AdmWayProcessing(context, wayId, direction, way, transaction))
        throw VSimpleException(L"AdmWayProcessing error", L"ERROR", V_SOURCE);
    const double startAbs = QueryAbsCoordFast(context.database, transaction, wayId, start);
    // The integer division comes before the sum with the double: a length of 101 adds 50, not
    // 50.5.
    result = QueryRealCoordFast(context.database, transaction, wayId, startAbs + length / 2);
    return result;
}

VWayCoord GetMirrorCoord(VVektonImportContext& context, VWayCoord& result, VIBTransaction& transaction,
                         const std::wstring& direction, const std::wstring& way, const VWayCoord& switchCoord,
                         const VWayCoord& axis)
{
    // Only defined here: the way is looked up, and perhaps created, when MirrorWayCoord calls
    // this, not before.
    const VMirrorWayId wayId = [&]() -> std::optional<std::wstring> {
        std::wstring id;
        if (!AdmWayProcessing(context, id, direction, way, transaction))
            return std::nullopt;
        return id;
    };
    result = MirrorWayCoord(context.database, transaction, wayId, direction, way, switchCoord, axis);
    return result;
}
