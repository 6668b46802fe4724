#pragma once

// The search of the table grid over its model's texts.

#include "uilib/dbgrid/dbgridmodel.h"

#include <optional>
#include <string>
#include <utility>

struct VDBGridSearch
{
    std::wstring text;
    bool down = true;
    bool wholeWord = false;
    bool matchCase = false;
};

// The first matching cell (row, column) of the rows after the start row in the direction,
// wrapping round, the start row itself last (a start outside the rows starts before row 0, or
// after the last row going up). Without whole word a cell matches when it holds the text, letter
// case aside; with it, when it equals the text, letter case aside only without match case.
std::optional<std::pair<int, int>> FindDBGridCell(const VDBGridModel& model, int startRow, const VDBGridSearch& search);
