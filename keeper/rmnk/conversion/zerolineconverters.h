#pragma once

// The converters of the zero lines of a direction's main way: the curves in plan of
// "kv_p_kriv.xml" into APR_ZLINE_PLAN and the elevation sections of "kv_u_kriv.xml" into
// APR_ZLINE_LEVEL, both under the one current period of APR_ZLINE_PERIOD. Every column is
// compared and copied as exported; a missing file is told in the log.

#include "keeper/rmnk/conversion/tableconversion.h"

#include <string>

const VRmnkTableConverter& RmnkZeroLinePlanConverter();
const VRmnkTableConverter& RmnkZeroLineLevelConverter();

// The kind's work for one way: its zero-line period found or made first, whatever files there
// are; then the plan, and the elevation unless the plan file holds no row.
void ConvertRmnkZeroLines(VRmnkConversionRun& run, const std::wstring& putglId, const std::wstring& wayKey);
