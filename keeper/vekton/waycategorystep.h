#pragma once

// The way categories (CAT.xml into APR_WAYCAT) and the way classes (FRAGS.xml into APR_WAYCLASS)
// of a ВЕКТОН package under the current period of each way, in the frame of the steps
// (RunVektonStep): one row rule over the names of each.

#include "keeper/vekton/vektonstep.h"

// The steps' rows of the frame.
const VVektonStep& WayCategoryStep();
const VVektonStep& WayClassStep();

// The stretch, then the category (CAT) or class (CLASS), a whole number stored as read, then the
// rowstamp. The first bad bound or a bad value refuses the row with 'E' -7; neither the order of
// the bounds nor the range of the value is checked (the table's constraints are the database's).
VVektonRowResult WayCategoryRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult WayClassRow(const VVektonRowFields& fields, const std::wstring& wayKey);
