#pragma once

// The satellite reference points of a ВЕКТОН package: GNSS.xml into APR_GNSS under the current
// period of each way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

const VVektonStep& GnssStep();

// KM a whole number, M, LAT and LON decimals refuse the point at the first bad one; a bad HGT is a
// warning and a NULL altitude. M goes into the column in hundredths, rounded half away from zero,
// and into the journal position as whole metres, rounded the same way.
VVektonRowResult GnssRow(const VVektonRowFields& fields, const std::wstring& wayKey);
