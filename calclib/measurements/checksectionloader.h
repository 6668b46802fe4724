#pragma once

// The loader of kind 21 of the measurement database: the control-section verdicts of a trip
// (the overstep list CONTROL_SECTION_OVERSTEP) into msr_check_sections, one row per section with
// its measured value, its norm and whether the value lies within the tolerance of the norm.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows, computes the list and writes
// every section, in list order. The kind keeps no counters in msr_trail, and it cannot be stopped.
//
// The result is the empty text on success (also for a trip without control sections), the data
// set's text when the list cannot be computed, or the failure text of a statement. A value above
// 1E30 in magnitude throws, as the row builder does.
std::wstring AddCheckSections(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                              boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
