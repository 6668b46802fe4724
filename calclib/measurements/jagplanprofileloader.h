#pragma once

// The loader of kind 10 of the measurement database: the irregularities of the profile (code 126)
// and of the plan (code 127) above their norms into msr_jag_plan_profile, told apart by
// type_elem, and the counter pair jag_count, jag_date of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h). The profile irregularities are read only when the
// trip holds profile marks, the plan irregularities only when it holds curve marks; the profile
// rows come first. An irregularity centred on a crossover to a side track is passed over. When a
// list the trip has the data for cannot be computed, the result is the data set's error text and
// no row is written. The loader never asks for a stop.
std::wstring AddJagPlanProfile(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                               boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
