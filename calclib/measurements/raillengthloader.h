#pragma once

// The loader of kind 6 of the measurement database: the rails of both threads between their
// joints (the lists RAILS_LEFT and RAILS_RIGHT) into msr_cutting. It keeps no counter in
// msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h): clears the trip's rows, then writes a row per rail
// of the left and then the right thread that agrees with its joints (VRailLength::IsValid) and
// touches no side track (VSidewayList::Intersects over the frames of its joints): its way
// coordinates (metres truncated), length, and for each end the joint's gap, temperature (when
// measured), insulated-joint mark and distance-counter value, the start columns from the start
// joint and the end columns from the end joint.
//
// Missing rail temperatures are warnings. When the trip file holds the reported rail lengths
// of a thread but they or the thread's rails cannot be computed, the loader ends with the data
// set's text, so that the kind's previous rows stay; a trip without them only clears the rows.
// The result is the empty text on success or the failure text of a statement.
std::wstring AddRailLengths(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
