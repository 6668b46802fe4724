#pragma once

// The track of an РМН-К package: the rail fastening types of "SCR.00.xml" into APR_RAILS_BRACE and
// the rail types of "RLT.00.xml" into APR_RAILS_SECTIONS, sections under their way's period whose
// package type codes become the ids of the database's type tables.

#include "keeper/rmnk/stepframe.h"

#include <vector>

// The rows of the fastening and rail type steps, for the table of steps.
std::vector<VRmnkStep> RmnkTrackSteps();

VRmnkStepResult RMNK_ImportRailsBrace(VRmnkImportContext& context, VRmnkStepCounters& counters);
// A refused insert is journalled at the section's start.
VRmnkStepResult RMNK_ImportRailsSections(VRmnkImportContext& context, VRmnkStepCounters& counters);
