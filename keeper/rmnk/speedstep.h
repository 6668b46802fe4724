#pragma once

// The set speeds of "VUS.00.xml": the three ordinary speeds of a section into one APR_SPEED row
// under the way's speed period, and each speed of a high-speed train kind (Тарвел, Мирена,
// Вельтон, Норида, Норида с наклоном кузова) into an APR_SPEED_TR row under the way's period of
// that kind.

#include "keeper/rmnk/stepframe.h"

// The row of the step in the table of steps.
VRmnkStep RmnkSpeedStep();

// The summary counts the rows inserted into both tables against the package rows and the train
// kind speeds met in them.
VRmnkStepResult RMNK_ImportSpeeds(VRmnkImportContext& context, VRmnkStepCounters& counters);
