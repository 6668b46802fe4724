#pragma once

// The columns of the correction list and the text of each cell. The last three (hash, number in
// row, absolute coordinate) are for developers and exist only in the developer mode.

#include <cstddef>
#include <string>
#include <vector>

class VOverstepAnalysis;

struct VCorrectionColumn
{
    const wchar_t* header;
    // Right-aligned, else left.
    bool right;
    int width;
};

// Every column in order, the developers' three last.
const std::vector<VCorrectionColumn>& CorrectionColumns();
// The columns a list has: all of them in the developer mode, else all but the last three.
std::size_t CorrectionColumnCount(bool developerMode);

// The text of the overstep's cell in the column; empty for a column beyond the last.
std::wstring CorrectionCellText(const VOverstepAnalysis& overstep, std::size_t column);
