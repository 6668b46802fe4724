#pragma once

// The loader of kind 7 of the measurement database: the largest changes of the gradient within
// the bases of 10 and 25 m (VUklonList, calclib/profile/uklon.h) into msr_uklon, and the
// counter pair uklon_count, uklon_date of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows and resets the counters,
// searches the slope changes (once per data set) and writes a row per change that does not lie on
// a crossover to a side track, then refreshes the counters. A trip without a gradient has no
// slope changes: its rows stay cleared with the counters at 0 and the load time. A trip whose
// gradient cannot be read gives the data set's error text, so that the driver keeps the kind's
// previous rows. The result is the empty text on success, OPERATION_CANCELED_TEXT on a stop
// request (asked once per change) or the failure text of a statement.
std::wstring AddUklon(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                      boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
