#pragma once

// The rail fastenings (SCR.xml into APR_RAILS_BRACE) and the rail types (RLT.xml into
// APR_RAILS_SECTIONS) of a ВЕКТОН package under the current period of each way, in the frame of the
// steps (RunVektonStep): one rule over two rows of the step table, each with its names and its
// table of the operator's kind codes.

#include "keeper/vekton/vektonstep.h"

#include <cstdint>
#include <vector>

const VVektonStep& RailsBraceStep();
const VVektonStep& RailsSectionsStep();

// The ENU_BRACE_TYPE ids of the fastening codes 0 to 10 and the ENU_RAILS_TYPE ids of the rail
// codes 0 to 3, by code.
const std::vector<std::int32_t>& RailsBraceKinds();
const std::vector<std::int32_t>& RailsTypeKinds();

// The stretch, then TYPE through the step's code table (any other value, a negative one too, is a
// bad type), then the rowstamp; the first bad field refuses the row with 'E' -7.
VVektonRowResult RailsBraceRow(const VVektonRowFields& fields, const std::wstring& wayKey);
VVektonRowResult RailsSectionRow(const VVektonRowFields& fields, const std::wstring& wayKey);
