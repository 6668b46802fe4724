#pragma once

// The sleeper types of "GB.00.xml" into APR_CROSSTIE, sections under their way's period, and the
// curve break points of "PLAN.00.xml" into APR_CRV_POINTS, points of their way without a period.

#include "keeper/rmnk/stepframe.h"

// The rows of the two steps in the step table.
VRmnkStep RmnkCrosstieStep();
VRmnkStep RmnkCurvePointStep();

VRmnkStepResult RMNK_ImportCrossstie(VRmnkImportContext& context, VRmnkStepCounters& counters);
// A second import of the same points stores them once: with "Очищать данные перед импортом" a
// way's stored points go before its first new one, without it a point stored at the same place
// of the same kind is passed over with 'W' -7.
VRmnkStepResult RMNK_ImportCrvPoints(VRmnkImportContext& context, VRmnkStepCounters& counters);
