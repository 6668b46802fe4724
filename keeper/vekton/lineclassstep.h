#pragma once

// The line classes of a ВЕКТОН package: CLASS_LINE.xml into APR_LINECLASS, each row on its way
// (found or made by AdmWayProcessing) without a period, in the frame of the steps (RunVektonStep).
// A full import replaces the line classes of each way of the file just before the way's first
// accepted row, so that a second import of the same package meets no unique key; an update
// replaces by CLASS_LINEID.

#include "keeper/vekton/vektonstep.h"

#include <cstdint>
#include <optional>
#include <string>

// The step's row of the frame.
const VVektonStep& LineClassStep();

// The stretch refuses the row at its first bad bound. The class is CLASS, or CLASS_NOM when CLASS
// is empty, a whole number from 1 to 5; the group is the one letter of GROUP_CODE, upper-cased,
// of the group table. An empty, bad or unknown class or group is stored as 0 with its findings and
// the row goes on; then the rowstamp.
VVektonRowResult LineClassRow(const VVektonRowFields& fields, const std::wstring& wayKey);

// The group of a GROUP_CODE text: the id of its one letter, upper-cased; none for an empty text,
// a text of more letters ("NULL" of an absent field too) or a letter of no group.
std::optional<std::int32_t> LineGroupOf(const std::wstring& code);
