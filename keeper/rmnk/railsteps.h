#pragma once

// The rail sections of an РМН-К package: the sections of the left alignment rail of "LRR.00.xml"
// and the continuous welded rail of "NAKL.00.xml" (its rows of kind "2"), each under its way's
// period.

#include "keeper/rmnk/stepframe.h"

#include <vector>

// The rows of the straight-side and long-rail steps, for the table of steps.
std::vector<VRmnkStep> RmnkRailSteps();

// One APR_STRAIGHT_SIDE row of side -1 per section.
VRmnkStepResult RMNK_ImportLSide(VRmnkImportContext& context, VRmnkStepCounters& counters);
// Two APR_LONG_RAILS rows per section, of side 1 and -1: both or neither.
VRmnkStepResult RMNK_ImportLongRails(VRmnkImportContext& context, VRmnkStepCounters& counters);
