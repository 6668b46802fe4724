#pragma once

// The steps of the РМН-К package import that this table holds, each a row of its literal table
// run by the one step frame.

#include "keeper/rmnk/stepframe.h"

#include <string>
#include <vector>

// The rows of the steps, in the order the run imports them: directions, ways, non-standard
// kilometres, sleeper types, way categories, bolt-hole diameters, curve break points.
const std::vector<VRmnkStep>& RmnkSteps();
// The row of the step of that name; VSimpleException for a name the table lacks.
const VRmnkStep& FindRmnkStep(const std::string& name);

// The steps: the directions of "UP.00.xml" into ADM_DIRECTION, the ways of "WAY.00.xml" into
// ADM_WAY, the way categories of "CAT.00.xml" into APR_WAYCAT and the bolt-hole diameters of
// "NAKL.00.xml" into APR_BOLTSLOT.
VRmnkStepResult RMNK_ImportDir(VRmnkImportContext& context, VRmnkStepCounters& counters);
VRmnkStepResult RMNK_ImportWay(VRmnkImportContext& context, VRmnkStepCounters& counters);
VRmnkStepResult RMNK_ImportWayCat(VRmnkImportContext& context, VRmnkStepCounters& counters);
VRmnkStepResult RMNK_ImportBoltslot(VRmnkImportContext& context, VRmnkStepCounters& counters);
