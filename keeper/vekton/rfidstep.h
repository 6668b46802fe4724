#pragma once

// The RFID tags along the track of a ВЕКТОН package: RFID.xml into APR_RFID under the current
// period of each way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

const VVektonStep& RfidStep();

// KM, a whole number, and M, a decimal, refuse the row at the first bad one; M is stored in
// hundredths of a metre and gives the journal the whole metre, both rounded half away from zero. The
// tag's ID is stored as it came ("NULL" when absent) unless longer than its column; then the
// rowstamp.
VVektonRowResult RfidRow(const VVektonRowFields& fields, const std::wstring& wayKey);
