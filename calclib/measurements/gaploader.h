#pragma once

// The loader of kind 5 of the measurement database: the rail joint gaps of the trip, those of
// the optical system into msr_zaz and those of the magnetic sensors into msr_zaz_magn, with their
// side, exclusion flag and rail temperature, and the gaps counter of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows of both tables and resets
// zaz_count and zaz_date, then writes the left and right optical gaps of the source ZAZOR_SOURCE
// chooses and the left and right magnetic gaps, one row each through one bulk insert per table.
// A gap on a crossover to a side track is skipped; a corrupt one is written with exclude 1. The
// temperature of the gap's rail comes from the source TEMPERATURE_SOURCE chooses, when the trip
// has it. zaz_count counts the optical gaps.
//
// A gap list or the coordinates that the trip file holds but that cannot be read end the loader
// with the data set's text, so that the rows written before stay; a trip without gap data clears
// the rows and sets the counter to 0.
//
// The result is the empty text on success, OPERATION_CANCELED_TEXT on a stop request (asked
// before every gap), or the failure text of a statement.
std::wstring AddZaz(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                    boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
