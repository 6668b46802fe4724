#pragma once

// The loader of kind 3 of the measurement database: the trip's statistics by kilometres into
// msr_sssp_km and by pickets into msr_sssp_picket, and the statistics counter of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows of both tables and resets
// stat_count and stat_date, computes the statistics (code STATISTICS), writes a kilometre row for
// every kilometre with evaluated steps and a picket row for every picket, and refreshes the
// counter with the kilometre rows alone. The rows go through one bulk insert per table; every
// real value is stored as its six-decimal text stands for.
//
// The result is the empty text on success (also for empty statistics), the data set's text when
// the statistics cannot be computed (nothing is written then), OPERATION_CANCELED_TEXT on a stop
// request (asked before every record), or the failure text of a statement. A value above 1E30
// in magnitude throws, as the row builder does.
std::wstring AddStat(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                     boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
