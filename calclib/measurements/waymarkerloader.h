#pragma once

// The loader of kind 13 of the measurement database: the way markers the trip passed (km posts,
// curve starts and ends, RFID tags, GNSS points) into msr_way_marker, and the counter pair marker
// of msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows and resets marker_count and
// marker_date, writes a row per marker of WAY_MARKERS in list order whose kind takes part in the
// coordinate binding (IsWayMarkerTypeEnabled under the detection options: km posts and curve
// ends always, RFID tags and GNSS points when their correction is on), with its kind looked up
// by name in enu_marker_type, and refreshes the counter, also when there is no marker.
//
// Markers that cannot be computed end the loader with the data set's text. The result is the
// empty text on success or the failure text of a statement; it is never cancelled.
std::wstring AddWayMarkers(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                           boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
