#pragma once

// The sizes of the table grid's columns and rows that fit their texts, found without measuring
// every cell: a select of a hundred thousand rows would otherwise spend seconds in text extents.
// A line's width is first estimated as the sum of its characters' widths, each character measured
// once; only the lines whose estimate comes near the widest one are measured whole, so that
// kerning and shaping still decide between them. The texts are read once, row by row.

#include "uilib/dbgrid/dbgridmodel.h"

#include <functional>
#include <string>
#include <vector>

// The width of one line of text, in pixels, in the font it is shown with.
using VDBGridLineWidth = std::function<int(const std::wstring& line)>;

struct VDBGridTextSizes
{
    // Per column, the width of the widest line of its cells (0 for a column without text).
    std::vector<int> columnWidths;
    // Per row, the lines of its tallest cell: 1 for rows of single-line or empty cells.
    std::vector<int> rowLines;
};

VDBGridTextSizes MeasureDBGridTexts(const VDBGridModel& model, const VDBGridLineWidth& width);
