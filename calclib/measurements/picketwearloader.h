#pragma once

// The loader of kind 16 of the measurement database: the rail wear of the trip summarised per
// a-priori picket (statistics/pkwear.h) into msr_wear_picket, one row per picket. The kind has no
// counter pair in msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows, summarises the wear per picket
// of the trip (the first and last picket clipped to it) and writes a row per picket through one
// bulk insert. Every row has the trip, the picket, its bounds and whether reduced wear was found
// on curves; a wear column is filled only where its channel loaded (and, for the loaded and
// unloaded threads, only on pickets with curve samples of the reduced wear), and is NULL
// otherwise. Every real value is stored as its six-decimal text stands for.
//
// The result is the empty text on success, the summary's text when the a-priori information or
// the coordinate is missing (nothing is written then), OPERATION_CANCELED_TEXT on a stop request
// (asked before every picket), or the failure text of a statement. A value above 1E30 in
// magnitude throws, as the row builder does.
std::wstring AddWearPicket(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
