#pragma once

// The break points of the curves in a ВЕКТОН package: PLAN.xml into APR_CRV_POINTS, each point
// under its way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

const VVektonStep& CurvePointsStep();

// KM and M refuse the row when they are no whole numbers, TYPE too but in the log alone; IZN, RIHT
// and SHAB that are no whole numbers and a UROV that is no number are stored NULL without a word.
// Every value present is stored whatever the kind of the point.
VVektonRowResult CurvePointRow(const VVektonRowFields& fields, const std::wstring& wayKey);
