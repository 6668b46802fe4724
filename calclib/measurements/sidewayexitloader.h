#pragma once

// The loader of the side exits, run with every load of a trip whatever kinds were chosen: the
// crossovers to side tracks of the trip (the kind-1 sections of SIDEWAYS) into
// msr_exit_side_railway. It keeps no counter in msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows, then writes a row per
// crossover section in list order with the exact coordinates of its first and last frame, the
// program version, and the satellite latitude, longitude and altitude at both frames as far as
// the trip has them. Every section, whatever its kind, advances the progress by one step.
//
// A trip without a side-track list only clears the rows. When the trip file holds the list but
// it (or the coordinates its sections need) cannot be read, the loader ends with the data set's
// text, so that the previous rows stay. The result is the empty text on success or the failure
// text of a statement.
std::wstring AddSideRailwayExits(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                                 boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
