#pragma once

// A float parameter of a trip read at a list item's frame, as the mark providers place their
// points on a chosen parameter's line.

#include <cstdint>

class VDataSet;

// Loads the parameter of the code unless the code is 0, and checks that the data set holds the
// code as a float parameter (VSimpleException of VDataSet::GetParameter otherwise).
void LoadFrameParameter(VDataSet& dataSet, std::int32_t code);

// The parameter's value at the frame widened to double; 0 for code 0 or a frame the parameter
// does not reach (one that could not be loaded is empty). Never loads.
double GetFrameParameter(VDataSet& dataSet, std::int32_t code, std::uint64_t frame);
