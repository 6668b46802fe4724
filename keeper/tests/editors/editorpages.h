#pragma once

// The editor frame (editorframe.h) for the cases of the object pages and the station-way panes:
// a page opened in the object notebook, the grid's rows as shown, its choices and minimal widths,
// and the delete command over chosen rows.

#include "keeper/tests/editors/editorframe.h"

#include <string>
#include <vector>

using VGridRows = std::vector<std::vector<std::wstring>>;

class VEditorPagesTest : public VEditorFrameTest
{
protected:
    // Opens the page in the object notebook, which fills the frame.
    void ShowPage(const std::wstring& caption);
    // The cell-selection event of the row as the grid raises it, also for a row it does not have.
    static void RaiseSelection(VDBGrid& grid, int row);

    // The shown cells, row by row, without the hidden id.
    static VGridRows Rows(const VDBGrid& grid);
    // The hidden id of the cursor row, empty without one.
    static std::wstring CurrentId(const VDBGrid& grid);
    // The minimal width the grid keeps for the column.
    static int ColumnMinimalWidth(const VDBGrid& grid, int column);
    // The first column of the grid's choice query for the column, as the row dialog offers it.
    std::vector<std::wstring> Choices(const VDBGrid& grid, int column) const;
    // The rows selected and deleted with the delete command (its question answered by the case's
    // box recorder).
    static void Delete(VDBGrid& grid, const std::vector<int>& rows);
};
