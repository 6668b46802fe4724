#pragma once

// The steps of a ВЕКТОН import that run in the one frame (RunVektonStep): their table and their
// row rules.

#include "keeper/vekton/vektonstep.h"

#include <vector>

// Every step of the frame, in the order of the run.
const std::vector<VVektonStep>& VektonSteps();
// The step of the item; VSimpleException for an item that runs no step of the frame.
const VVektonStep& VektonStepOf(VVektonEntity entity);

// The bounds of a stretch, BEGIN_KM, BEGIN_M, END_KM and END_M, as the row's first four values and
// its position; the first bad one refuses the row with 'E' -7. Neither order nor range is checked.
VVektonRowResult VektonStretchRow(const VVektonRowFields& fields, const std::wstring& wayKey);

// The row rules of the bolt-hole diameters (NAKL.xml into APR_BOLTSLOT), the expansion devices
// (UPSEXT.xml into APR_CHAM_JOINT), the sleeper types (GB.xml into APR_CROSSTIE) and the ways'
// ВЕКТОН identifiers (WAY.xml into ADM_VEKTON_CODE).
VVektonRowResult BoltslotRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult ChamferedJointRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult CrosstieRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult WayCodeRow(const VVektonRowFields& fields, const std::wstring& wayKey);
