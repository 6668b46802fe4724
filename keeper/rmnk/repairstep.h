#pragma once

// The repair projects of "REM.00.xml" into REPAIR_PROJECT: rows of their way without a period,
// each with its date as start and end.

#include "keeper/rmnk/stepframe.h"

// The row of the step in the table of steps.
VRmnkStep RmnkRepairStep();

// With "Очищать данные перед импортом" a way's stored repairs go just before its first repair of
// the package that passed the checks is inserted: a way none of whose rows passes keeps them.
VRmnkStepResult RMNK_ImportRepairs(VRmnkImportContext& context, VRmnkStepCounters& counters);
