#pragma once

// The steps of the РМН-К package import that this table holds, each a row of its literal table
// run by the one step frame.

#include "keeper/rmnk/stepframe.h"

#include <string>
#include <vector>

// The start and end of a section (begin_km, begin_m, end_km, end_m into start_km to end_m),
// checked in this order after the period, then the step's own fields.
std::vector<VRmnkField> RmnkSectionFields(std::vector<VRmnkField> own);

// The rows of the steps: directions, ways, non-standard kilometres, sleeper types, way categories,
// bolt-hole diameters, curve break points, then those of the structure, rail, switch and station
// steps.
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
