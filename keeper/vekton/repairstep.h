#pragma once

// The track repairs of a ВЕКТОН package: REM.xml into REPAIR_PROJECT, each row on its way (found
// or made by AdmWayProcessing) without a period, its date as both start and end, in the frame of
// the steps (RunVektonStep). A stored repair of the row's REMID is changed in place, so that its
// speeds, trains and estimates, which a deletion would take with it, stay. A full import replaces
// the ВЕКТОН repairs of each way of the file just before the way's first accepted row, but those
// with estimates stay (and a row of theirs changes them), and so do the repairs entered without a
// ВЕКТОН id.

#include "keeper/vekton/vektonstep.h"

#include <cstdint>
#include <optional>
#include <string>

// The step's row of the frame.
const VVektonStep& RepairStep();

// The ENU_REPAIR_TYPE of a ВЕКТОН repair kind; none outside the kinds 0 to 13.
std::optional<std::int32_t> RepairTypeOf(std::int32_t kind);

// TYPE refuses the row with 'E' -7 when it is no whole number, with 'E' -18 when it is no kind;
// DATEREM (year-month-day in its first ten characters, a day of the calendar) with 'E' -19; then
// the first bad bound with 'E' -7. The values: the repair type, the date twice, the category
// before and after 0, the speed before -1, the stretch, the rowstamp.
VVektonRowResult RepairRow(const VVektonRowFields& fields, const std::wstring& wayKey);
