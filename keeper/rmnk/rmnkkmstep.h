#pragma once

// The non-standard kilometres of "KM.00.xml" into TPL_NST_KM under their way's period. The
// kilometres' trigger is kept from firing for the import's own rows (SuspendNstKmTrigger); the
// run fills their abs_start before it commits.

#include "keeper/rmnk/stepframe.h"

// The row of the step in the step table.
VRmnkStep RmnkKmStep();

// A kilometre of length 0, which the schema cannot hold, is passed over with 'W' -7.
VRmnkStepResult RMNK_ImportKm(VRmnkImportContext& context, VRmnkStepCounters& counters);
