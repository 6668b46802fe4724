#pragma once

// The engineering structures of an РМН-К package: the rows of "ISSOEXT.00.xml" go, by their kind,
// into the bridge sections, the tunnel sections or the level crossings of their way's period.

#include "keeper/rmnk/stepframe.h"

#include <vector>

// The row of the structure step, for the table of steps.
std::vector<VRmnkStep> RmnkStructureSteps();

VRmnkStepResult RMNK_ImportISSO(VRmnkImportContext& context, VRmnkStepCounters& counters);
