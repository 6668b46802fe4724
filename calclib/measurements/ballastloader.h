#pragma once

// The loader of kind 20 of the measurement database: the ballast prism shoulder oversteps of both
// sides into MSR_BALLAST_PRISM, the sleeper-box filling oversteps into MSR_CROSSTIE_BOX_FILL and
// the equivalent conicity oversteps with their cant, gauge and satellite data
// (VEquivalentConicityData) into msr_equiv_taper. It keeps no counter in msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows of the three tables, then
// writes the left and right shoulder oversteps (with the passport radius and the curve's rail
// thread as "лев.", "прав." or "неопр." on curves, not on straights of radius 50000), the
// sleeper-box oversteps (ballast type 1) and the conicity oversteps (each cant, gauge and
// satellite column only when the trip has it there). Sleeper types become their
// enu_crosstie_type ids (GetSpalaDbTypeId of the a-priori records). One progress step per row,
// over the range of all of them.
//
// A list whose measured channel the trip file lacks gives no rows. When the file holds the
// channel but its oversteps cannot be computed, the loader ends with the data set's text, so
// that the kind's previous rows stay. The result is the empty text on success or the failure
// text of a statement; it is never cancelled.
std::wstring AddBallastData(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
