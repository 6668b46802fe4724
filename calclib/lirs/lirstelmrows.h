#pragma once

// The pieces the rows of the rail, joint, sleeper, irregularity and profile tables share.

#include <cstdint>
#include <string>

class VDataSet;

// "direction;way;": the trip's codes as cells of the table.
std::wstring DirectionWayCells(const VDataSet& dataSet);
// "Левая" for the left side (-1), "Правая" for any other.
std::wstring ThreadText(int side);
// The metre of the way rounded to a whole metre, halves away from zero, as the 16-bit number the
// per-metre tables compare.
std::int16_t WholeMetre(float metre);
