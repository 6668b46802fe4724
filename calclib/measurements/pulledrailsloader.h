#pragma once

// The loader of kind 11 of the measurement database: the places of excessive gauge difference
// between the front and the back gauge of the car (the overstep list DIFF_WIDTH_OVERSTEP, pulled
// rails, "отжатия рельсов") into msr_pulled_rails, and the pulled counter of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows and resets pulled_count and
// pulled_date, writes a row per overstep, and refreshes the counter. The oversteps are computed
// only when the trip file holds both the front and the back gauge; without either the counter
// still gets 0 and the load time. An overstep whose centre lies on a crossover to a side track is
// left out (when the coordinate and the side tracks loaded). The GNSS columns are written when
// both the latitude and the longitude loaded, each where the trip has its value. It cannot be
// stopped.
//
// The result is the empty text on success, the data set's text (logged) when the curve marks the
// file holds or the oversteps cannot be loaded, so that the driver keeps the rows of the previous
// load, or the failure text of a statement. A file without curve marks has nothing to evaluate:
// a warning, the empty text and no counter date. A value above 1E30 in magnitude throws, as the
// row builder does.
std::wstring AddPulledRails(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
