#pragma once

// The services the steps of a ВЕКТОН import call beside the way lookup: the data version stored
// for a road's kind of data, the middle of a station way for the parks, and a switch mirrored
// about a station's axis for the station boundaries. They run in the caller's transaction on the
// context's database and commit nothing.

#include "dblib/connection/transaction.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <string>

class VVektonImportContext;

// The vekton_ver stored for the road (by its code) and the kind of data into version, and given
// back; empty for a road or kind never imported and for a pair stored more than once. Database
// failures pass to the caller.
std::wstring GetVektonVersion(const VVektonImportContext& context, std::wstring& version,
                              VIBTransaction& transaction, const std::wstring& roadCode, const std::wstring& entity);

// The point half the length (in whole metres, halved toward zero) beyond the start of the way,
// found or created by AdmWayProcessing, into result and given back; the end is not needed. A way
// that cannot be had throws VSimpleException "AdmWayProcessing error" (the reason logged by the
// lookup); the conversions' errors pass unchanged.
VWayCoord GetMiddleWayCoord(VVektonImportContext& context, VWayCoord& result, VIBTransaction& transaction,
                            std::int32_t length, const std::wstring& direction, const std::wstring& way,
                            const VWayCoord& start, const VWayCoord& end);

// The switch mirrored about the axis on the way, found or created by AdmWayProcessing
// (MirrorWayCoord), into result and given back; the invalid coordinate when the switch is at the
// axis or the way or a conversion cannot be had (logged). Never throws.
VWayCoord GetMirrorCoord(VVektonImportContext& context, VWayCoord& result, VIBTransaction& transaction,
                         const std::wstring& direction, const std::wstring& way, const VWayCoord& switchCoord,
                         const VWayCoord& axis);
