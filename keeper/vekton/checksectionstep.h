#pragma once

// The check sections of a ВЕКТОН package: CTRLUCH.xml into APR_CHECK_SECTIONS under the current
// period of each way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

const VVektonStep& CheckSectionStep();

// The stretch and the eight required values (gauge and level, mean and deviation) refuse the row
// at the first bad one; the rowstamp; then the 24 optional values, each bad or absent one NULL with
// its 'E' -7. Decimals are rounded half away from zero to the decimals of their kind.
VVektonRowResult CheckSectionRow(const VVektonRowFields& fields, const std::wstring& wayKey);
