/*
 * Shows the object notebook in a frame and lets a case work the grids without the row dialog. Load
 * gives a parent grid its rows, Select raises the event that bound handlers answer, and Update and
 * Insert write straight into the grid's model and then ask the grid to commit. Those two depend on
 * the model's state and working row being set before the commit and on browse state being restored
 * after it. Rows reads what the grid holds, while Committed opens another connection to check what
 * reached the database.
 */
#include "keeper/tests/editors/editorgridsframe.h"

#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "baselib/text/strlib.h"
#include "uilib/dbgrid/dbgrid.h"
#include "uilib/dbgrid/dbgridstatement.h"
#include "uilib/tests/fixtures/windowwait.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include <algorithm>
#include <locale>

// The copy is declared before database, so it already exists when the initializer connects to it,
// and it outlives both the connection and the transaction on destruction.
VEditorGridsFrame::VEditorGridsFrame()
    : database(copy.Connect()), transaction(std::make_shared<VIBTransaction>())
{
    frame = new wxFrame(nullptr, wxID_ANY, L"Редактор БД", wxDefaultPosition, wxSize(900, 560));
    editors = CreateKeeperTableEditors(frame, [this](wxWindow* parent) {
        return new VDBGrid(database, transaction, parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS,
                           NoWaitDBGridTransactionFactory());
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The notebook is the sizer's only item and takes the whole frame; it gets its pages later,
    // from ShowPage.
    sizer->Add(editors.objectNotebook, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    WaitForPainted(*frame);
}

VEditorGridsFrame::~VEditorGridsFrame()
{
    // The frame is only queued for deletion here, and the flush runs in the destructor body,
    // before the members that the grids were built with are released.
    frame->Destroy();
    if (wxTheApp)
        FlushWindows();
}

VKeeperSelectionContext VEditorGridsFrame::Context() const
{
    return {frame};
}

void VEditorGridsFrame::Load(VDBGrid* grid, const std::wstring& select, std::vector<std::wstring> keys)
{
    grid->SetQueries(select, L"", L"", L"", std::move(keys));
    // A hidden grid only keeps its templates, so it needs this call to read its rows; a shown one
    // has already reloaded.
    if (!grid->IsShown())
        grid->Refresh();
}

void VEditorGridsFrame::Select(VDBGrid* grid, int row)
{
    // With 4 rows, rows 0 to 3 move the cursor, which raises the event itself; returning then
    // keeps the handlers from running twice. Row 4 or -1 falls through to the bare event, which is
    // how a case tests a selection of no row.
    if (row >= 0 && row < grid->GetNumberRows())
    {
        grid->SetGridCursor(row, 0);
        return;
    }
    wxGridEvent event(grid->GetId(), wxEVT_GRID_SELECT_CELL, grid, row, 0);
    grid->GetEventHandler()->ProcessEvent(event);
}

// An unknown caption throws, which ends the case there. Layout is called at once so that the new
// page gets its size without waiting for a resize.
void VEditorGridsFrame::ShowPage(const std::wstring& caption)
{
    const VKeeperObjectPage* page = editors.FindPage(caption);
    if (page == nullptr)
        throw std::runtime_error("no page");
    editors.objectNotebook->AddPage(page->window, caption, true);
    page->window->Show();
    frame->Layout();
}

// Leaving out hidden columns shifts the later cells: with columns "Код", "$ID", "Название" the
// name is cell 1 here but column 2 in the model.
VGridRows VEditorGridsFrame::Rows(const VDBGrid& grid)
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

namespace
{

// wxGrid keeps the minimal widths to itself; a member pointer taken through a subclass reads them.
struct VMinimalWidthReader : wxGrid
{
    using wxGrid::GetColMinimalWidth;
};

} // namespace

int VEditorGridsFrame::ColumnMinimalWidth(const VDBGrid& grid, int column)
{
    // The using-declaration only opens access; the member still belongs to wxGrid, so the pointer
    // has a wxGrid type and can be applied to the grid without casting it.
    int (wxGrid::*read)(int) const = &VMinimalWidthReader::GetColMinimalWidth;
    return (grid.*read)(column);
}

// The row must exist in the model, as it is not checked here. Without a "$ID" column the result is
// empty.
std::wstring VEditorGridsFrame::RowId(const VDBGrid& grid, int row)
{
    const VDBGridModel& model = grid.GetModel();
    for (std::size_t column = 0; column < model.GetColumnCount(); ++column)
        if (model.GetColumns()[column].label == L"$ID")
            return model.GetText(static_cast<std::size_t>(row), column);
    return {};
}

// The cursor moves first, so the selection handlers run before the edit state is set. The old
// values must be recorded before SetText overwrites them. The column numbers are the model's,
// hidden columns included.
bool VEditorGridsFrame::Update(VDBGrid& grid, int row, const std::vector<std::pair<int, std::wstring>>& cells)
{
    VDBGridModel& model = grid.GetModel();
    grid.SetGridCursor(row, 0);
    model.SetState(DBGRID_EDIT);
    model.RecordOldValues(static_cast<std::size_t>(row));
    model.SetWorkingRow(row);
    for (const auto& [column, text] : cells)
        model.SetText(static_cast<std::size_t>(row), static_cast<std::size_t>(column), text);
    const bool stored = grid.CommitChangedRow();
    model.SetState(DBGRID_BROWSE);
    grid.Refresh();
    return stored;
}

bool VEditorGridsFrame::Insert(VDBGrid& grid, const std::vector<std::wstring>& cells)
{
    VDBGridModel& model = grid.GetModel();
    // The row count before the insertion is the index of the new last row: with 3 rows the new one
    // is row 3, and both the working row and the added row point to it.
    const int row = static_cast<int>(model.GetRowCount());
    model.InsertEmptyRow(static_cast<std::size_t>(row));
    model.SetState(DBGRID_ADD);
    model.SetWorkingRow(row);
    model.SetAddedRow(row);
    // Cells fill the model's columns by position from 0, so there may be fewer cells than columns
    // but not more.
    for (std::size_t column = 0; column < cells.size(); ++column)
        model.SetText(static_cast<std::size_t>(row), column, cells[column]);
    // The grid has to take up the extra model row before it is asked to commit it.
    grid.ShowModel();
    const bool stored = grid.CommitNewRow();
    model.SetState(DBGRID_BROWSE);
    grid.Refresh();
    return stored;
}

void VEditorGridsFrame::Delete(VDBGrid& grid, const std::vector<int>& rows)
{
    grid.ClearSelection();
    // The true argument adds to the selection; without it each row would replace the one before,
    // and {0, 2} would delete row 2 alone.
    for (int row : rows)
        grid.SelectRow(row, true);
    grid.DeleteRow();
}

VGridRows VEditorGridsFrame::Committed(const std::string& sql) const
{
    const std::shared_ptr<VIBDatabase> other = copy.Connect();
    VIBTransaction reading;
    other->StartTransaction(reading);
    VIBDataHandlerParameter rows;
    other->ExecuteQuery(reading, sql, rows);
    other->Rollback(reading);
    VGridRows texts(rows.GetRowCount());
    // Null is checked before the conversion so that it stays distinct from an empty text.
    for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
        for (std::size_t c = 0; c < rows.GetColumnCount(); ++c)
            texts[r].push_back(rows.GetValue(r, c).IsNull() ? L"NULL" : rows.GetValue(r, c).ToString(std::locale::classic()));
    return texts;
}

// Every field is passed as blank, so the choices depend on the grid's keys and not on the values
// of a row. The query runs in its own transaction, rolled back at once, which leaves the grids'
// shared one alone.
std::vector<std::wstring> VEditorGridsFrame::Choices(const VDBGrid& grid, int column) const
{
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
