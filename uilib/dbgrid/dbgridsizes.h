#pragma once

// The sizes of the table grid's columns and rows that fit their texts, found without measuring
// every cell: a select of a hundred thousand rows would otherwise spend seconds in text extents.
// A line's width is first estimated as the sum of its characters' widths, each character measured
// once; only the lines whose estimate comes near the widest one are kept, and these are measured
// whole from the widest estimate down, so that kerning and shaping still decide between them.
// Kerning narrows a line, so the measuring stops at the first line whose estimate is no wider
// than the widest line measured: a column of numbers costs one line, not one per distinct number.
// Rounding can widen a line by a pixel over its estimate, which the cell's margin takes. Hidden
// columns (IsHiddenDBGridColumn) are not measured. The texts are read once, row by row.

#include "uilib/dbgrid/dbgridmodel.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// The width of one line of text, in pixels, in the font it is shown with.
using VDBGridLineWidth = std::function<int(const std::wstring& line)>;

struct VDBGridTextSizes
{
    // Per column, the width of the widest line of its cells (0 for a column without text and for
    // a hidden one).
    std::vector<int> columnWidths;
    // Per row, the lines of its tallest shown cell: 1 for rows of single-line or empty cells.
    std::vector<int> rowLines;
};

// The widths of single characters in one font, each measured on first use. A grid keeps one
// between its loads, so that a load measures only the characters it has not shown before; it
// is emptied when the font changes.
class VDBGridCharacterWidths
{
public:
    VDBGridCharacterWidths();

    int Of(wchar_t c, const VDBGridLineWidth& width);
    void Clear();

private:
    // Latin, Cyrillic and the other alphabets before the CJK ones: a table, the rest a map.
    static constexpr std::size_t commonCount = 0x3000;

    std::vector<int> common;
    std::unordered_map<wchar_t, int> rare;
};

VDBGridTextSizes MeasureDBGridTexts(const VDBGridModel& model, const VDBGridLineWidth& width);
// The same with the character widths kept by the caller, measured by width in the same font.
VDBGridTextSizes MeasureDBGridTexts(const VDBGridModel& model, const VDBGridLineWidth& width,
                                    VDBGridCharacterWidths& characters);
