#pragma once

// The temporary speed restrictions of a ВЕКТОН package: WRN.xml into APR_TEMPSPEED, in the frame
// of the steps (RunVektonStep). Each row goes under the period of its way and its own dates, one
// period a way and date pair (found or made by TempSpeedPeriodProcessing); a full import replaces
// the restrictions of each period the file names just before the period's first accepted row,
// and those of the way under other dates stay.

#include "keeper/vekton/vektonstep.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// A row whose `cancelled` is exactly this is passed over without trace (it still counts among the
// file's rows); every other text, and an absent field, lets it through.
inline constexpr wchar_t TempSpeedPassedOverCancelled[] = L"0";

// The highest speed that a column of APR_TEMPSPEED takes (the table's CHECK_APR_TEMPSPEED_V_VALUE)
// and the trains it is of, as the log names them.
struct VTempSpeedBound
{
    const char* column;
    std::int32_t highest;
    const wchar_t* trains;
};
inline constexpr std::array<VTempSpeedBound, 3> TEMP_SPEED_BOUNDS = {
    {{"speed1", 140, L"пасс."}, {"speed2", 90, L"груз."}, {"speed3", 90, L"порожн."}}};

// The step's row of the frame.
const VVektonStep& TempSpeedStep();

// The reason id of a KOD: the literal table of the codes, 0 for any other.
std::int32_t TempSpeedReasonOf(std::int32_t code);

// The dates of the row's period: B_DATE and E_DATE, each a calendar date "YYYY-MM-DD" in its first
// ten characters; none, logged, for a text that is no such date or an end before the start.
std::optional<std::pair<VTime, VTime>> TempSpeedDates(const VVektonRowFields& fields);

// The reason (NULL with 'E' -7 when KOD is no whole number), the stretch (the row refused at its
// first bad bound), the speed into all three speeds (NULL with 'E' -7 when SPEED is no whole number;
// the row refused with 'E' -7 when one of the columns cannot take it), then the rowstamp.
VVektonRowResult TempSpeedRow(const VVektonRowFields& fields, const std::wstring& wayKey);
