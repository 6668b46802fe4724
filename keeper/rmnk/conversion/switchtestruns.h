#pragma once

// The converters of the switches ("kv_str.xml" into TPL_SWITCH of the switch period) and of the
// test-run sections ("kv_pko.xml" into APR_TESTRUN, which has no periods: its rows belong to the
// way), the machine type of a test run named by its warning in the directory
// "kv_predupr_spr.xml". Without "kv_str.xml" or the directory the converter that needs it does
// nothing and says so; the rest of the run goes on.

#include "keeper/rmnk/conversion/tableconversion.h"

#include <map>
#include <string>

// H_ID_OTB 2 is the left side (-1), 3 the right (1), any other number none (0); H_ID_POSH 2 is
// the switch direction 1, any other number -1. A code that is not exactly an optional sign and
// digits skips the switch with a line naming the column and its text. TYPE "Гр.пути" is the
// mark "Обрыв"; the mark and the point object type are found by subqueries, which a run asks
// once for each text instead of once per row.
const VRmnkTableConverter& RmnkSwitchConverter();

// Without the warning directory the sections get no machine type (the rule the fuzz target and
// the tests call); a run binds the directory of its folder. A date that is no "YYYY-MM-DD" (a
// time after it is dropped) skips the section with a line.
const VRmnkTableConverter& RmnkTestRunConverter();

// The machine type a warning's short name gives: "2", "3" or "4" for "обкатка 2", "обкатка 3" and
// "обкатка 4", blanks at either end and letter case aside; empty for any other name.
std::wstring RmnkMachineType(const std::wstring& shortName);

// Warning code (KOD_PREDUPR) to the machine type of its short name, the first row of a code
// winning; rows without a code are left out.
using VRmnkMachineTypes = std::map<std::wstring, std::wstring>;

// The test runs' rule over the directory.
VRmnkConverterRule RmnkTestRunRule(const VRmnkMachineTypes& machineTypes);
