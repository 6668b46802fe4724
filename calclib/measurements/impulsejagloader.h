#pragma once

// The loader of kind 19 of the measurement database: the irregularities of the rolling surface.
// The impulse irregularities of each rail on the four base ranges (0.2, 0.7, 1.0 and 1.5 m, the
// overstep lists IMPULSE_LEFT_OVERSTEP02 to IMPULSE_RIGHT_OVERSTEP15) go into msr_impulse_jag, the
// per-kilometre statistics of the short, medium and long irregularities (RAIL_JAGGY_KM_LIST) into
// msr_short_jag.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows of both tables, computes the
// nine lists (a list that cannot be computed stays empty and gives no rows) and writes them: the
// four lists of the left rail, then those of the right rail, every overstep in list order through
// one bulk insert, then a row per kilometre record. A side or class that a kilometre record holds
// nothing of is written as 0. The kind keeps no counters in msr_trail, and it cannot be stopped.
//
// The result is the empty text on success or the failure text of a statement. A value above 1E30
// in magnitude throws, as the row builder does. A reload from a damaged file is the driver's
// check (VReloadSourceCheck).
std::wstring AddImpulseJag(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
