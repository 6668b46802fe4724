#pragma once

// The stretches whose alignment rail is the left one, of a ВЕКТОН package: LRR.xml into
// APR_STRAIGHT_SIDE under the current period of each way, in the frame of the steps
// (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

// The step's row of the frame.
const VVektonStep& StraightSideStep();

// The stretch, the left side (-1) and the rowstamp. The step leaves the order of the bounds to
// the database, which refuses a stretch that ends before it starts.
VVektonRowResult StraightSideRow(const VVektonRowFields& fields, const std::wstring& wayKey);
