#pragma once

// The switches of an РМН-К package ("STR.00.xml") into TPL_SWITCH: the branch-off side and the
// position codes turned into the side, the switch direction and the point object type by fixed
// tables, the crossing mark kept as the package gives it.

#include "keeper/rmnk/stepframe.h"

#include <vector>

std::vector<VRmnkStep> RmnkSwitchSteps();

VRmnkStepResult RMNK_ImportSwitches(VRmnkImportContext& context, VRmnkStepCounters& counters);
