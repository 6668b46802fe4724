#pragma once

// The pieces the rows of the rail, joint, sleeper, irregularity and profile tables share.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class VDataSet;
class VLIRS_Processor;
struct VWayCoord;

// "direction;way;": the trip's codes as cells of the table.
std::wstring DirectionWayCells(const VDataSet& dataSet);
// "Левая" for the left side (-1), "Правая" for any other.
std::wstring ThreadText(int side);
// The metre of the way rounded to a whole metre, halves away from zero, as the 16-bit number the
// per-metre tables compare.
std::int16_t WholeMetre(float metre);
// Calls `row` for the first of the frames [0, frames) on every whole metre of the way, in frame
// order, frames on crossovers left out while the side tracks are loaded: the per-metre tables
// write one row a metre.
void ForEachWayMetre(VLIRS_Processor& processor, std::size_t frames,
                     const std::function<void(std::size_t frame, const VWayCoord& way, std::int16_t metre)>& row);
