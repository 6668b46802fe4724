#pragma once

// The loader of kind 18 of the measurement database: the complex joint assessment of the trip
// (COMPLEX_JOINTS) into msr_railgap, one row per joint and rail that has a gap. It keeps no
// counter in msr_trail.

#include "dblib/connection/database.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class VDataSet;
class VProgressBox;

// Follows the loader frame (loaderframe.h). The joints are the data set's list (COMPLEX_JOINTS,
// loaded when it is not yet). A rail without a gap, or whose gap frame lies on a crossover to a
// side track, has no row. A row holds the side, the rail temperature when measured, the way
// coordinate (the a-priori insulated joint's when JOINT_APR_COORD_PRORITY is "Да" and there is
// one, else the rail's measured one), the rail's DPP count as gap_id, the joint, joint-bar and
// fastening kinds as ids of their enumerations, the pit overstep (value, length, degree), the gap
// assessment and whether a gap overstep holds it, the steps measured, the defect codes of a
// filled defects record, the speed limit when the oversteps restrict the set speed to a speed, and the
// picture of the rail as a PNG BLOB. Rows go through one bulk insert; a picture is written into
// its row after it.
//
// A trip without usable DPP counts (fewer than two values, all equal, or none), or without gaps
// and a stored assessment (no gap channel, or channels without a gap), cannot give joint rows:
// the trip's rows are cleared, the kind is skipped with the reason (SkipKind) and the result is
// empty. A joint list the
// trip cannot give (a damaged stored assessment, a build that fails), or a rail whose DPP count
// does not fit gap_id (above 2147483647), ends the loader with that text before it changes
// anything, so that the kind's previous rows stay.
//
// The result is the empty text on success or the failure text of a statement. The stop flag is
// not asked.
std::wstring AddComplexJoints(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                              boost::shared_ptr<VDataSet> dataSet, std::int64_t trailId, VProgressBox* progress);
