/*
 * Adds to the editor frame what cases on object pages need: showing a page in the notebook,
 * raising selection events, and reading back shown rows, ids, widths and choices. The base
 * fixture's SetUp builds the frame and the editors first, and these methods work on them. Most
 * readers take the grid's model directly, so they report what was last loaded into it, while
 * Choices runs a query of its own.
 */
#include "keeper/tests/editors/editorpages.h"

#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgridstatement.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <locale>
#include <stdexcept>

namespace
{

// wxGrid keeps the minimal widths to itself; a member pointer taken through a subclass reads them.
struct VMinimalWidthReader : wxGrid
{
    using wxGrid::GetColMinimalWidth;
};

} // namespace

void VEditorPagesTest::ShowPage(const std::wstring& caption)
{
    const VKeeperObjectPage* page = editors.FindPage(caption);
    if (page == nullptr)
        throw std::invalid_argument("no page");
    // The base fixture gives the frame no sizer, so the first page shown creates one around the
    // notebook; later calls reuse it, since a second would replace it.
    if (frame->GetSizer() == nullptr)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editors.objectNotebook, 1, wxEXPAND);
        frame->SetSizer(sizer);
    }
    editors.objectNotebook->AddPage(page->window, caption, true);
    page->window->Show();
    frame->Layout();
    // Waiting for the paint lets the case look at a page that has been laid out and drawn.
    WaitForPainted(*frame);
}

// Only the event is sent and SetGridCursor is not called, so row -1 or a row past the end reaches
// the handlers too.
void VEditorPagesTest::RaiseSelection(VDBGrid& grid, int row)
{
    wxGridEvent event(grid.GetId(), wxEVT_GRID_SELECT_CELL, &grid, row, 0);
    grid.GetEventHandler()->ProcessEvent(event);
}

VGridRows VEditorPagesTest::Rows(const VDBGrid& grid)
{
    const VDBGridModel& model = grid.GetModel();
    VGridRows rows;
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
    {
        std::vector<std::wstring>& cells = rows.emplace_back();
        for (std::size_t column = 0; column < model.GetColumnCount(); ++column)
            if (!IsHiddenDBGridColumn(model.GetColumns()[column]))
                cells.push_back(model.GetText(row, column));
    }
    return rows;
}

// Both a missing working row and one beyond the loaded rows give an empty id: with 2 rows, -1 and
// 2 are turned away and 0 and 1 are looked up.
std::wstring VEditorPagesTest::CurrentId(const VDBGrid& grid)
{
    const VDBGridModel& model = grid.GetModel();
    const int row = grid.GetWorkingRow();
    if (row < 0 || static_cast<std::size_t>(row) >= model.GetRowCount())
        return {};
    for (std::size_t column = 0; column < model.GetColumnCount(); ++column)
        if (model.GetColumns()[column].label == L"$ID")
            return model.GetText(static_cast<std::size_t>(row), column);
    return {};
}

int VEditorPagesTest::ColumnMinimalWidth(const VDBGrid& grid, int column)
{
    // Access is checked on the name in the subclass, but the pointer's type is that of wxGrid, so
    // any grid can be read through it.
    int (wxGrid::*read)(int) const = &VMinimalWidthReader::GetColMinimalWidth;
    return (grid.*read)(column);
}

std::vector<std::wstring> VEditorPagesTest::Choices(const VDBGrid& grid, int column) const
{
    // One blank per model column stands in for the row's values, so a choice query that refers to
    // a field sees it as empty; the keys are the grid's real ones.
    const std::vector<std::wstring> fields(grid.GetModel().GetColumnCount(), L"");
    const VDBGridStatement statement =
        BuildDBGridChoiceStatement(grid.GetChoiceQuery(column), fields, grid.GetModel().GetKeys());
    VIBTransaction reading;
    database->StartTransaction(reading);
    VIBDataHandlerParameter rows;
    database->ExecuteQueryWithParams(reading, WStringToUtf8(statement.sql), statement.params, rows);
    database->Rollback(reading);
    std::vector<std::wstring> texts;
    for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
        texts.push_back(rows.GetValue(row, 0).ToString(std::locale::classic()));
    return texts;
}

void VEditorPagesTest::Delete(VDBGrid& grid, const std::vector<int>& rows)
{
    // An earlier selection would otherwise be deleted along with the given rows.
    grid.ClearSelection();
    for (int row : rows)
        grid.SelectRow(row, true);
    grid.DeleteRow();
}
