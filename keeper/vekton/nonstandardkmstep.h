#pragma once

// The non-standard kilometres of a ВЕКТОН package: KM.xml into TPL_NST_KM under the current
// period of each way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

// The step's row of the frame.
const VVektonStep& NonStandardKmStep();

// KM, LENGTH, BEGIN_M and END_M, checked in this order, into km, start_m, end_m and len, then the
// rowstamp. A kilometre of length 0 does not exist and is refused like a length that is no number;
// every other range is the database's to refuse.
VVektonRowResult NonStandardKmRow(const VVektonRowFields& fields, const std::wstring& wayKey);

// Runs the step in the context's transaction with the kilometres' trigger kept from firing for its
// rows; the run fills their abs_start afterwards (UpdateNstKmAbsStart).
VVektonStepResult ImportKm(VVektonImportContext& context, VIBTransaction& journalTransaction);
