#pragma once

// The middle and the length of a structure on a station way, for the station-way objects of a
// ВЕКТОН import: a structure is stored as one point at its middle with its length.

#include "dblib/connection/transaction.h"
#include "t6flib/coords/waycoord.h"

#include <cstdint>
#include <string>

class VVektonImportContext;

// The way coordinate of the middle of the structure from start to end on the way, found or created
// by AdmWayProcessing, in the caller's transaction: the length is the end's absolute coordinate
// minus the start's in whole metres (the fraction dropped), the middle lies half of it (halved
// toward zero) beyond the start. A way that cannot be had throws VSimpleException
// "AdmWayProcessing error" (the reason logged by the lookup); the conversions' errors pass
// unchanged, with length untouched.
VWayCoord GetStructureAxis(VVektonImportContext& context, VIBTransaction& transaction, std::int32_t& length,
                           const std::wstring& direction, const std::wstring& way, const VWayCoord& start,
                           const VWayCoord& end);
