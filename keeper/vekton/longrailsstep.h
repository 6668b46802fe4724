#pragma once

// The stretches of long welded rails of a ВЕКТОН package: the rows of kind "2" of NAKL.xml into
// APR_LONG_RAILS under the current period of each way, each stretch on both rails, in the frame of
// the steps (RunVektonStep). The other kinds of the file are the bolt holes'.

#include "keeper/vekton/vektonstep.h"

const VVektonStep& LongRailsStep();

// The stretch, then the row of side 1 and that of side -1, both numbered with a single blank: the
// frame stores the two together or neither.
VVektonRowResult LongRailRow(const VVektonRowFields& fields, const std::wstring& wayKey);
