#pragma once

// The loader of kind 14 of the measurement database: the runs of the body accelerations at or
// above their thresholds (VUskorList, calclib/lists/uskor.h) into msr_uskor. The kind keeps no
// counter pair in msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows, computes the runs (once per
// data set) and writes a row per run that does not lie on a crossover to a side track, its type
// (0 vertical, 1 horizontal) as enu_uskor_type_id. A trip without the body accelerations or the
// car speed has no runs: its rows stay cleared. A trip that has them but whose runs cannot be
// computed gives the list's status text, so that the driver keeps the kind's previous rows. The
// result is the empty text on success, OPERATION_CANCELED_TEXT on a stop request (asked once per
// run) or the failure text of a statement.
std::wstring AddUskor(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                      boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
