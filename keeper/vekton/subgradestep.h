#pragma once

// The subgrade deformations of a ВЕКТОН package: DZP.xml into APR_DEFORM_SUBGRADE under the
// current period of each way, in the frame of the steps (RunVektonStep).

#include "keeper/vekton/vektonstep.h"

// The step's row of the frame.
const VVektonStep& SubgradeStep();

// The stretch, stored as it came (neither order nor range is checked), then NAME as the comment
// and the rowstamp. An absent NAME is the reader's text "NULL" and stored so; only an empty one is
// NULL; one longer than the column refuses the row.
VVektonRowResult SubgradeRow(const VVektonRowFields& fields, const std::wstring& wayKey);
