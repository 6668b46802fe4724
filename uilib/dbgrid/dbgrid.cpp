/*
 * Shows the rows of a select in a wxGrid and writes changes back through statement templates. The
 * model holds the rows, the working row and the state, and the table presents them to wxGrid, so
 * ShowModel must follow whenever rows or columns come or go. AddRow and EditRow set the state and
 * run a modal row dialog; CommitNewRow and CommitChangedRow write only in the matching state. Both
 * go through WriteWorkingRow to RunEdit, which runs an edit of its own or joins the one LoadCsv
 * holds open. Refresh rereads everything and restores the cursor.
 */
#include "uilib/dbgrid/dbgrid.h"

#include "uilib/dbgrid/dbgridcsv.h"
#include "uilib/dbgrid/dbgrideditrow.h"
#include "uilib/dbgrid/dbgridsearch.h"
#include "uilib/dbgrid/dbgridsizes.h"
#include "uilib/dbgrid/dbgridtable.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/constrainterror.h"
#include "uilib/messages/errormessages.h"
#include "uilib/messages/messagebox.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"

#include <boost/format.hpp>

#include <wx/dcclient.h>
#include <wx/filedlg.h>

#include <algorithm>

namespace
{

// Checked before the window exists, so that a refused grid leaves no window behind.
wxWindow* CheckedParent(const std::shared_ptr<VIBDatabase>& database, const std::shared_ptr<VIBTransaction>& transaction,
                        wxWindow* parent)
{
    if (!database || !transaction)
        throw NULL_POINTER_ERROR;
    return parent;
}

} // namespace

wxBEGIN_EVENT_TABLE(VDBGrid, wxGrid)
    EVT_GRID_SELECT_CELL(VDBGrid::OnSelectCell)
    EVT_GRID_CELL_LEFT_DCLICK(VDBGrid::OnCellDoubleClick)
    EVT_KEY_DOWN(VDBGrid::OnKeyDown)
    EVT_SHOW(VDBGrid::OnShow)
    EVT_GRID_CELL_RIGHT_CLICK(VDBGrid::OnCellRightClick)
    EVT_GRID_LABEL_RIGHT_CLICK(VDBGrid::OnLabelRightClick)
wxEND_EVENT_TABLE()

VDBGrid::VDBGrid(std::shared_ptr<VIBDatabase> database, std::shared_ptr<VIBTransaction> transaction,
                 wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style,
                 VDBGridTransactionFactory factory)
    : wxGrid(CheckedParent(database, transaction, parent), id, position, size, style),
      database(std::move(database)), transaction(std::move(transaction)), factory(std::move(factory))
{
    // SetTable with true hands ownership to wxGrid, so the member is only a borrowed pointer.
    // Selection by whole rows is what lets GetSelectedRowIndexes test just the first column.
    table = new VDBGridTable(model);
    SetTable(table, true, wxGridSelectRows);
    SetRowLabelSize(0);
    EnableEditing(false);

    menu.Append(ID_ADD_ROW, L"Добавить запись (Ins)");
    menu.Append(ID_EDIT_ROW, L"Изменить запись (F2)");
    menu.Append(ID_DELETE_ROW, L"Удалить запись (Del)");
    menu.AppendSeparator();
    menu.Append(ID_SAVE_CSV, L"Сохранить как...");
    menu.Append(ID_LOAD_CSV, L"Загрузить...");
    menu.AppendSeparator();
    menu.Append(ID_FIND, L"Поиск (Ctrl+F)");
    for (int item : {ID_ADD_ROW, ID_EDIT_ROW, ID_DELETE_ROW})
        Bind(wxEVT_MENU, &VDBGrid::OnMenu, this, item);
    Bind(wxEVT_MENU, &VDBGrid::OnSaveCsv, this, ID_SAVE_CSV);
    Bind(wxEVT_MENU, &VDBGrid::OnLoadCsv, this, ID_LOAD_CSV);
    Bind(wxEVT_MENU, &VDBGrid::OnFind, this, ID_FIND);
}

VDBGrid::~VDBGrid()
{
    // Members are destroyed before the wxGrid base, so an open editor is closed while the model
    // still exists.
    if (IsCellEditControlShown())
        HideCellEditControl();
}

void VDBGrid::SetQueries(const std::wstring& selectText, const std::wstring& insert, const std::wstring& update,
                         const std::wstring& remove)
{
    SetQueries(selectText, insert, update, remove, {});
}

void VDBGrid::SetQueries(const std::wstring& selectText, const std::wstring& insert, const std::wstring& update,
                         const std::wstring& remove, std::vector<std::wstring> keys)
{
    // The select, keys and templates are all stored before the reload, which runs with them. A
    // hidden grid stores them only; OnShow loads the rows later.
    select = selectText;
    model.SetKeys(std::move(keys));
    model.SetTemplates(insert, update, remove);
    if (IsShown())
        Refresh();
}

std::wstring VDBGrid::GetChoiceQuery(int column) const
{
    const auto found = choiceQueries.find(column);
    return found == choiceQueries.end() ? std::wstring() : found->second;
}

// A true result means a box was already shown, so the caller must not show the error again. The
// template serves both error types, each with its own describe function.
template <typename Error, typename Describe>
bool VDBGrid::ReportConstraint(const Error& error, Describe describe)
{
    // The constraint's description is looked up in the database, which is pointless without a
    // connection.
    if (!database->IsConnected())
        return false;
    try
    {
        // The lookup runs in the grid's reading transaction, which may not be started when the
        // failure arrives.
        StartDBGridReading(*database, *transaction, HasTransactionFactory());
        return describe(database, *transaction, error, nullptr);
    }
    catch (const VException& failure)
    {
        // The failure is still shown as it is.
        VLogStream(LOG_LEVEL_ERROR) << failure.GetDescription();
    }
    catch (const std::exception& failure)
    {
        VLogStream(LOG_LEVEL_ERROR) << Utf8ToWString(failure.what());
    }
    return false;
}

void VDBGrid::ReportError(const VException& error)
{
    // The filter comes before the constraint lookup, so a failure the owner takes causes no
    // further database work.
    if (failureFilter && failureFilter(error.GetDescription()))
        return;
    if (!ReportConstraint(error, ShowConstraintError))
        ShowVExceptionMessage(error, nullptr);
}

void VDBGrid::ReportError(const std::exception& error)
{
    if (failureFilter && failureFilter(Utf8ToWString(error.what())))
        return;
    if (!ReportConstraint(error, ShowConstraintErrorStd))
        ShowStdExceptionMessage(error, nullptr);
}

void VDBGrid::ShowModel()
{
    // No selection handling runs while the view takes the model's rows.
    loading = true;
    // wxGrid keeps its own counts, so these calls still give the old size of the view while the
    // model already has the new one. The table needs the old counts to tell the view what changed.
    table->ShowCounts(GetNumberRows(), GetNumberCols());
    loading = false;
    ForceRefresh();
}

void VDBGrid::ClearAll()
{
    // The cursor is saved only from a grid that has cells. A failed load leaves an empty grid, and
    // the next ClearAll then keeps the position saved earlier instead of overwriting it.
    if (GetNumberRows() > 0 && GetNumberCols() > 0)
    {
        if (GetGridCursorCol() >= 0)
            savedColumn = GetGridCursorCol();
        if (GetGridCursorRow() >= 0)
            savedRow = GetGridCursorRow();
    }
    // The position has to be saved above, because emptying the view takes the cursor away.
    model.Clear();
    ShowModel();
}

void VDBGrid::Refresh()
{
    {
        // The lock batches the repaints of the reload and is released at the end of the block,
        // before the full repaint below.
        wxGridUpdateLocker locker(this);
        Reload();
    }
    // The whole window: columns that are gone leave no trace beyond the new last one.
    wxGrid::Refresh(true, nullptr);
}

void VDBGrid::Reload()
{
    ClearAll();
    try
    {
        model.Load(*database, *transaction, select, static_cast<bool>(factory));
    }
    catch (const VException& error)
    {
        // The method goes on after a failure: the view, the sizes and the cursor then follow
        // whatever the model holds.
        ReportError(error);
    }
    catch (const std::exception& error)
    {
        ReportError(error);
    }
    ShowModel();
    SizeToContents();
    HideKeyColumns();
    const int rows = GetNumberRows();
    const int columns = GetNumberCols();
    if (rows > 0 && columns > 0)
    {
        // With savedRow 3 and five rows the cursor returns to row 3; with savedRow 7 it falls back
        // to (0, 0), column included. The working row is set before the cursor moves, so
        // OnSelectCell finds it already right and just selects the row.
        if (savedRow < rows)
        {
            model.SetWorkingRow(savedRow);
            SetGridCursor(savedRow, ShownColumn(savedColumn));
        }
        else
        {
            model.SetWorkingRow(0);
            SetGridCursor(0, 0);
        }
    }
    else
        SetGridCursor(0, 0);
}

// Measures all texts once and sets the sizes from that. The device contexts carry the same fonts
// the grid draws with, otherwise the widths would not match the cells.
void VDBGrid::SizeToContents()
{
    wxClientDC cells(GetGridWindow());
    const wxFont cellFont = GetDefaultCellFont();
    cells.SetFont(cellFont);
    // Cached character widths hold for one font only, so another font empties them before anything
    // is measured.
    if (!(cellFont == sizedCellFont))
    {
        cellCharacters.Clear();
        sizedCellFont = cellFont;
    }
    const VDBGridLineWidth width = [&cells](const std::wstring& line) { return cells.GetTextExtent(line).GetWidth(); };
    const VDBGridTextSizes sizes = MeasureDBGridTexts(model, width, cellCharacters);
    wxClientDC labels(GetGridColLabelWindow());
    const wxFont labelFont = GetLabelFont();
    labels.SetFont(labelFont);
    if (!(labelFont == sizedLabelFont))
    {
        labelWidths.clear();
        sizedLabelFont = labelFont;
    }
    for (int column = 0; column < GetNumberCols(); ++column)
    {
        // A key column is hidden whatever its size.
        if (IsHiddenDBGridColumn(model.GetColumns().at(static_cast<std::size_t>(column))))
            continue;
        const std::wstring label = GetColLabelValue(column).ToStdWstring();
        auto labelWidth = labelWidths.find(label);
        // Each distinct label is measured once per font; a reload of the same select finds its
        // labels here.
        if (labelWidth == labelWidths.end())
            labelWidth = labelWidths.emplace(label, labels.GetMultiLineTextExtent(label).GetWidth()).first;
        // The wider of cells and label decides: cells of 80 and a label of 60 give 80, so the
        // column becomes 90 unless its least width is larger.
        const int text = std::max(sizes.columnWidths.at(static_cast<std::size_t>(column)), labelWidth->second);
        // As wxGrid sizes a column to its contents: some room beside the text, the default for no
        // text, never below the column's own least width.
        SetColSize(column, std::max(text == 0 ? GetDefaultColSize() : text + 10, GetColMinimalWidth(column)));
    }
    // Without rows there would be no heights to count, and the search for the most frequent one
    // below would have no element to return.
    if (GetNumberRows() == 0)
        return;
    // An empty line is as tall as any other, so every row has at least one.
    const int lineHeight = cells.GetTextExtent(L"W").GetHeight();
    std::vector<int> heights = sizes.rowLines;
    // Maps each height in pixels to the number of rows that have it. The map is ordered and
    // max_element returns the first of equals, so the smallest height wins a tie.
    std::map<int, std::size_t> counts;
    // Turns each line count into a height in place and counts it. With a line height of 16, one
    // line gives 22 and three give 54; for the heights 22, 22, 54 the default becomes 22 and only
    // the third row is sized on its own.
    for (int& height : heights)
        ++counts[height = std::max(height * lineHeight + 6, GetRowMinimalAcceptableHeight())];
    // Each row of its own size costs a pass over the rows below it: the most frequent size is the default.
    const int common = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    // The second argument applies the default to existing rows too and wipes their own sizes, so
    // it must come before the loop that sets the exceptions.
    SetDefaultRowSize(common, true);
    for (std::size_t row = 0; row < heights.size(); ++row)
        if (heights[row] != common)
            SetRowSize(static_cast<int>(row), heights[row]);
}

void VDBGrid::HideKeyColumns()
{
    // A hidden column stays in the model and in the grid with no width, so column numbers mean the
    // same in both.
    const std::vector<VDBGridColumn>& columns = model.GetColumns();
    for (std::size_t column = 0; column < columns.size(); ++column)
        if (IsHiddenDBGridColumn(columns[column]))
            HideCol(static_cast<int>(column));
}

int VDBGrid::ShownColumn(int column) const
{
    const std::vector<VDBGridColumn>& columns = model.GetColumns();
    // The range is checked first, because the saved column may come from an earlier select with
    // more columns.
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size() ||
        IsHiddenDBGridColumn(columns[static_cast<std::size_t>(column)]))
        return 0;
    return column;
}

// Skips the same columns as the row loops of SaveCsv and LoadCsv, so labels and cells agree in
// number and order.
std::vector<std::wstring> VDBGrid::ShownLabels() const
{
    std::vector<std::wstring> labels;
    for (const VDBGridColumn& column : model.GetColumns())
        if (!IsHiddenDBGridColumn(column))
            labels.push_back(column.label);
    return labels;
}

std::vector<int> VDBGrid::GetSelectedRowIndexes() const
{
    std::vector<int> rows;
    for (int row = 0; row < GetNumberRows(); ++row)
        if (GetNumberCols() > 0 && IsInSelection(row, 0))
            rows.push_back(row);
    return rows;
}

void VDBGrid::UpdateMenuStates()
{
    // Editing needs exactly one selected row, deleting at least one, and an empty template
    // disables its item. Loading a file inserts rows, so it depends on the insert template.
    const std::size_t selected = GetSelectedRowIndexes().size();
    menu.Enable(ID_ADD_ROW, !model.GetInsertTemplate().empty());
    menu.Enable(ID_EDIT_ROW, selected == 1 && !model.GetUpdateTemplate().empty());
    menu.Enable(ID_DELETE_ROW, selected > 0 && !model.GetDeleteTemplate().empty());
    menu.Enable(ID_LOAD_CSV, !model.GetInsertTemplate().empty());
}

wxMenu& VDBGrid::GetContextMenu()
{
    // The states are worked out whenever the menu is requested, so changes of the selection need
    // not update it.
    UpdateMenuStates();
    return menu;
}

bool VDBGrid::RunEdit(const std::vector<VDBGridStatement>& statements)
{
    try
    {
        // While LoadCsv has a refused row corrected, the statements run inside the file's edit and
        // are not committed here; LoadCsv commits them with the other rows. Otherwise they form an
        // edit of their own.
        if (fileEdit)
            for (const VDBGridStatement& statement : statements)
                fileEdit->Execute(statement);
        else
            RunDBGridEdit(*database, *transaction, factory, statements);
        return true;
    }
    catch (const VException& error)
    {
        ReportError(error);
    }
    catch (const std::exception& error)
    {
        ReportError(error);
    }
    return false;
}

void VDBGrid::AddRow()
{
    if (model.GetState() != DBGRID_BROWSE || model.GetInsertTemplate().empty())
        return;
    // The new row takes the cursor's place and pushes the rows below down. An empty grid or a
    // missing cursor (-1) gives row 0.
    const int row = model.GetRowCount() > 0 ? std::max(GetGridCursorRow(), 0) : 0;
    model.InsertEmptyRow(static_cast<std::size_t>(row));
    // The view must know the new row before the cursor can be put on it.
    ShowModel();
    // State and working row are set before the dialog opens: CommitNewRow does nothing outside
    // Add, and WriteWorkingRow writes the working row.
    model.SetState(DBGRID_ADD);
    model.SetWorkingRow(row);
    model.SetAddedRow(row);
    SetGridCursor(row, 0);
    bool stored = false;
    {
        VDBGridEditRow dialog(this, L"Добавление записи", true);
        stored = dialog.ShowModal() == wxID_OK;
    }
    // Browsing before the reload, so that the reload's selection is a valid one for the owner.
    model.SetState(DBGRID_BROWSE);
    // A cancelled dialog also leads to a reload, which drops the empty row. A stored row in a grid
    // without hidden columns stays where it was put, and only its height is adjusted.
    const std::vector<VDBGridColumn>& columns = model.GetColumns();
    // A row found by its hidden id gets that id only from the database: without the reload the
    // row just added could be neither changed nor deleted.
    if (!stored || std::any_of(columns.begin(), columns.end(), IsHiddenDBGridColumn))
        Refresh();
    else if (model.GetAddedRow() < GetNumberRows())
        AutoSizeRow(model.GetAddedRow(), true);
}

// Appends the refused cells as a temporary last row and lets the user correct it. Returning false
// makes LoadCsv stop without committing.
bool VDBGrid::CorrectRefusedRow(VDBGridEdit& edit, const std::vector<std::wstring>& cells)
{
    const int row = GetNumberRows();
    model.InsertEmptyRow(static_cast<std::size_t>(row));
    for (std::size_t column = 0; column < cells.size() && column < model.GetColumnCount(); ++column)
        model.SetText(static_cast<std::size_t>(row), column, cells[column]);
    ShowModel();
    model.SetState(DBGRID_ADD);
    model.SetWorkingRow(row);
    model.SetAddedRow(row);
    SetGridCursor(row, 0);
    fileEdit = &edit;
    // The destructor resets pointer and state on every way out, exceptions included, so no later
    // edit reaches the file's edit after it is gone. The dialog is declared after this object and
    // so is destroyed first, while the edit is still joined.
    struct VJoined
    {
        VDBGrid& grid;
        ~VJoined()
        {
            grid.fileEdit = nullptr;
            grid.model.SetState(DBGRID_BROWSE);
        }
    } joined{*this};
    VDBGridEditRow dialog(this, L"Добавление записи", true);
    return dialog.ShowModal() == wxID_OK;
}

void VDBGrid::EditRow()
{
    if (model.GetState() != DBGRID_BROWSE || model.GetUpdateTemplate().empty() || GetNumberRows() == 0)
        return;
    model.SetState(DBGRID_EDIT);
    // The old values must be recorded before the dialog can change the row, because the update
    // statement is built from both old and new ones.
    model.RecordOldValues(static_cast<std::size_t>(std::max(GetGridCursorRow(), 0)));
    bool stored = false;
    {
        VDBGridEditRow dialog(this, L"Изменение записи", false);
        stored = dialog.ShowModal() == wxID_OK;
    }
    model.SetState(DBGRID_BROWSE);
    // A cancelled edit may have left changed texts in the model; the reload brings back what the
    // database holds.
    if (!stored)
        Refresh();
    // Read only now, since the dialog and the reload can both have moved the working row.
    const int row = model.GetWorkingRow();
    if (row >= 0 && row < GetNumberRows())
        SetGridCursor(row, 0);
    else
        SetGridCursor(0, 0);
}

std::optional<std::size_t> VDBGrid::WriteWorkingRow(const std::wstring& sqlTemplate, VDBGridStatementKind kind,
                                                    const std::vector<std::wstring>& oldValues)
{
    if (IsCellEditControlShown())
        HideCellEditControl();
    // A working row of -1 becomes the largest std::size_t, so the one comparison below rejects
    // both a missing row and one beyond the end.
    const std::size_t row = static_cast<std::size_t>(model.GetWorkingRow());
    if (row >= model.GetRowCount())
        return std::nullopt;
    std::vector<VDBGridStatement> statements;
    // Building can fail on its own, before anything reaches the database. RunEdit reports its own
    // failures, so nothing is shown twice.
    try
    {
        statements.push_back(BuildDBGridStatement(sqlTemplate, kind, model.GetColumns(), model.GetRow(row), oldValues,
                                                  model.GetDisplayLocale(), model.GetKeys()));
    }
    catch (const VException& error)
    {
        ReportError(error);
        return std::nullopt;
    }
    if (!RunEdit(statements))
        return std::nullopt;
    return row;
}

bool VDBGrid::CommitNewRow()
{
    if (model.GetState() != DBGRID_ADD)
        return true;
    // After a failure the state stays Add, so the same row can be corrected and committed again.
    if (!WriteWorkingRow(model.GetInsertTemplate(), VDBGridStatementKind::Insert, {}))
        return false;
    // Leaving Add makes a second call return true at once instead of inserting the row twice.
    model.SetState(DBGRID_BROWSE);
    SetGridCursor(model.GetAddedRow(), 0);
    return true;
}

bool VDBGrid::CommitChangedRow()
{
    if (model.GetState() != DBGRID_EDIT)
        return true;
    // When the update fails the recorded values stay as they are, so a retry still compares with
    // the row as it was before the edit. The state stays Edit after a success too, which allows
    // further commits.
    const std::optional<std::size_t> row =
        WriteWorkingRow(model.GetUpdateTemplate(), VDBGridStatementKind::Update, model.GetOldValues());
    if (!row)
        return false;
    // The row now holds what the database holds: a second commit compares with that.
    model.RecordOldValues(*row);
    return true;
}

void VDBGrid::DeleteRow()
{
    if (model.GetDeleteTemplate().empty() || GetNumberRows() == 0)
        return;
    if (ShowMessageBox(L"Удалить выбранную запись из таблицы?", L"Удалить запись", wxYES_NO | wxICON_QUESTION,
                       this) != wxYES)
        return;
    // A row being added exists only in the grid, so it is removed from the model without a
    // statement.
    if (model.GetState() == DBGRID_ADD)
    {
        const int row = GetGridCursorRow();
        if (row >= 0 && row < GetNumberRows())
        {
            model.RemoveRow(static_cast<std::size_t>(row));
            ShowModel();
        }
    }
    else
    {
        // When nothing is selected, the cursor's row stands in for the selection.
        std::vector<int> rows = GetSelectedRowIndexes();
        if (rows.empty() && GetGridCursorRow() >= 0)
            rows.push_back(GetGridCursorRow());
        std::vector<VDBGridStatement> statements;
        try
        {
            // One template serves all rows. Every statement is built before the first one runs, so
            // a failure while building deletes nothing.
            const VDBGridStatementTemplate deletes(model.GetDeleteTemplate(), VDBGridStatementKind::Delete,
                                                   model.GetColumns(), model.GetKeys());
            // Goes from the last selected row to the first: rows 1 and 4 give the statement for 4,
            // then the one for 1.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
                statements.push_back(deletes.Make({}, model.GetRow(*row), model.GetDisplayLocale()));
            RunEdit(statements);
        }
        catch (const VException& error)
        {
            ReportError(error);
        }
    }
    // Reached after a failed delete as well, so the grid shows what the database really holds.
    model.SetState(DBGRID_BROWSE);
    Refresh();
    if (GetNumberRows() > 0)
    {
        // Deleting row 2 of five leaves the cursor on row 2, now the following row if the order is
        // unchanged. Deleting row 4, the last, leaves no such row, so Refresh has already moved
        // the cursor to 0 and that row is selected.
        const int row = std::clamp(GetGridCursorRow(), 0, GetNumberRows() - 1);
        model.SetWorkingRow(row);
        SetGridCursor(row, 0);
        SelectRow(row);
    }
}

void VDBGrid::OnSelectCell(wxGridEvent& event)
{
    // While ShowModel changes the view, wxGrid may move the cursor by itself; the veto keeps such
    // moves from changing the working row.
    if (loading)
    {
        event.Veto();
        return;
    }
    const int rows = GetNumberRows();
    // The working row follows the cursor but is held within the rows the view has.
    if (event.GetRow() != model.GetWorkingRow() && rows > 0 && GetNumberCols() > 0)
        model.SetWorkingRow(std::min(event.GetRow(), rows - 1));
    if (model.GetWorkingRow() >= 0 && model.GetWorkingRow() < rows)
        SelectRow(model.GetWorkingRow());
    event.Skip();
}

void VDBGrid::OnCellDoubleClick(wxGridEvent&)
{
    EditRow();
}

void VDBGrid::OnKeyDown(wxKeyEvent& event)
{
    // Returning without Skip keeps the key from the grid's own handling too while there is no
    // connection.
    if (!database->IsConnected())
        return;
    const int code = event.GetKeyCode();
    const bool control = event.ControlDown();
    if (code == WXK_ESCAPE)
    {
        // Escape gives up any pending state and rereads the rows, which also discards texts that
        // were not stored.
        model.SetState(DBGRID_BROWSE);
        Refresh();
    }
    else if (control && (code == 'A' || code == 'a'))
        SelectAll();
    else if (control && (code == 'F' || code == 'f'))
    {
        // OnFind ignores its argument; the event exists only to call the menu's handler.
        wxCommandEvent find(wxEVT_MENU, ID_FIND);
        OnFind(find);
    }
    else if (code == WXK_DELETE || code == WXK_NUMPAD_DELETE)
        DeleteRow();
    else if (code == WXK_INSERT || code == WXK_NUMPAD_INSERT)
        AddRow();
    else if (code == WXK_F2)
        EditRow();
    else
    {
        // The owner's windows may act on other keys first; what none of them takes, such as
        // the cursor keys, stays the grid's own.
        for (wxWindow* window = GetParent(); window; window = window->GetParent())
            if (window->GetEventHandler()->ProcessEvent(event))
                return;
        event.Skip();
    }
}

void VDBGrid::OnShow(wxShowEvent& event)
{
    // Hiding keeps the rows; a grid shown again reads what changed meanwhile.
    if (event.IsShown())
        Refresh();
    event.Skip();
}

void VDBGrid::OnCellRightClick(wxGridEvent& event)
{
    SetFocus();
    // A click inside the selection keeps it, so deleting can apply to several rows. A click
    // elsewhere moves the cursor first, which selects that row through OnSelectCell before the
    // menu states are worked out.
    if (!IsInSelection(event.GetRow(), event.GetCol()))
        SetGridCursor(event.GetRow(), event.GetCol());
    PopupMenu(&GetContextMenu(), event.GetPosition());
    event.Skip();
}

void VDBGrid::OnLabelRightClick(wxGridEvent& event)
{
    SetFocus();
    // The labels offer the same menu, so it can be opened even when there is no row to click.
    PopupMenu(&GetContextMenu(), event.GetPosition());
    event.Skip();
}

void VDBGrid::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_ADD_ROW:
        AddRow();
        break;
    case ID_EDIT_ROW:
        EditRow();
        break;
    case ID_DELETE_ROW:
        DeleteRow();
        break;
    default:
        break;
    }
}

void VDBGrid::OnFind(wxCommandEvent&)
{
    // At most one search dialog is open. Its text and options live in searchData, a member of the
    // grid, so they outlast the dialog.
    if (findDialog)
        findDialog->Destroy();
    findDialog = new wxFindReplaceDialog(this, &searchData, L"Поиск", 0);
    findDialog->Bind(wxEVT_FIND, &VDBGrid::OnFindNext, this);
    findDialog->Bind(wxEVT_FIND_NEXT, &VDBGrid::OnFindNext, this);
    // The pointer is cleared when the dialog closes, so the next OnFind does not destroy it a
    // second time.
    findDialog->Bind(wxEVT_FIND_CLOSE, [this](wxFindDialogEvent& event) {
        findDialog = nullptr;
        event.GetDialog()->Destroy();
    });
    findDialog->Show();
}

void VDBGrid::OnFindNext(wxFindDialogEvent& event)
{
    VDBGridSearch search;
    search.text = event.GetFindString().ToStdWstring();
    search.down = (event.GetFlags() & wxFR_DOWN) != 0;
    search.wholeWord = (event.GetFlags() & wxFR_WHOLEWORD) != 0;
    search.matchCase = (event.GetFlags() & wxFR_MATCHCASE) != 0;
    // The search starts from the cursor's row, and a found cell becomes the cursor, so pressing
    // the button again goes on from there.
    const auto found = FindDBGridCell(model, GetGridCursorRow(), search);
    if (!found)
    {
        ShowMessageBox(L"Поиск завершён", L"", wxOK, this);
        return;
    }
    SetGridCursor(found->first, found->second);
    MakeCellVisible(found->first, found->second);
    SetFocus();
}

void VDBGrid::OnSaveCsv(wxCommandEvent&)
{
    const auto chosen =
        ChooseFile({L"Сохранить как...", L"", L"", L"Файлы csv|*.csv", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this});
    if (chosen)
        SaveCsv(chosen->path);
}

void VDBGrid::OnLoadCsv(wxCommandEvent&)
{
    const auto chosen = ChooseFile({L"Загрузить...", L"", L"", L"Файлы csv|*.csv", wxFD_OPEN, this});
    if (chosen)
        LoadCsv(chosen->path);
}

void VDBGrid::SaveCsv(const std::wstring& path)
{
    const std::vector<VDBGridColumn>& columns = model.GetColumns();
    std::vector<std::vector<std::wstring>> rows;
    // Hidden columns are left out here just as in ShownLabels, so each row has as many cells as
    // there are labels.
    for (std::size_t row = 0; row < model.GetRowCount(); ++row)
    {
        rows.emplace_back();
        for (std::size_t column = 0; column < columns.size(); ++column)
            if (!IsHiddenDBGridColumn(columns[column]))
                rows.back().push_back(model.GetText(row, column));
    }
    const std::vector<std::wstring> labels = ShownLabels();
    try
    {
        // A false result gets a message with the path, while an exception goes through ReportError
        // with its own text.
        if (!WriteDBGridCsv(path, labels, rows))
            ShowErrorMessage(L"Не удалось сохранить файл: " + path);
    }
    catch (const std::exception& error)
    {
        ReportError(error);
    }
}

void VDBGrid::LoadCsv(const std::wstring& path)
{
    // Browse is required because correcting a refused row switches to Add and back to Browse.
    if (model.GetInsertTemplate().empty() || model.GetState() != DBGRID_BROWSE)
        return;
    const std::vector<VDBGridColumn>& columns = model.GetColumns();
    try
    {
        // The whole file is read and matched with the labels before the edit is created, so a file
        // that does not fit never reaches the database.
        const std::vector<VDBGridCsvRow> rows =
            ReadDBGridCsv(ReadDBGridCsvFile(path), GetListSeparator(), ShownLabels());
        VDBGridEdit edit(*database, *transaction, factory);
        const VDBGridStatementTemplate inserts(model.GetInsertTemplate(), VDBGridStatementKind::Insert, columns,
                                               model.GetKeys());
        bool whole = true;
        for (auto row = rows.begin(); row != rows.end() && whole; ++row)
        {
            // A new row has no id yet: its hidden cells stay empty.
            std::vector<std::wstring> cells;
            // Counts only the file's cells. For the columns $ID, NAME, SIZE and the file cells
            // "Bolt", "M6" the result is "", "Bolt", "M6". A row with too few cells makes at()
            // throw, which ends the load in the outer handler.
            std::size_t shown = 0;
            for (const VDBGridColumn& column : columns)
                cells.push_back(IsHiddenDBGridColumn(column) ? std::wstring() : row->cells.at(shown++));
            // Made outside the inner try: a failure to build the statement ends the load, and only
            // a failed execution opens the row for correction.
            const VDBGridStatement insert = inserts.Make(cells, {}, model.GetDisplayLocale());
            try
            {
                edit.Execute(insert);
            }
            catch (const VException& error)
            {
                // The failed statement alone is undone: the rows before it stay in the edit.
                const std::wstring where = (boost::wformat(L"Строка %1% файла не загружена: ") % row->line).str();
                ReportError(VSimpleException(where + error.GetMessage(), error.GetDetails(), V_SOURCE));
                whole = CorrectRefusedRow(edit, cells);
            }
        }
        // One commit covers all rows, corrected ones included. When a correction was given up or
        // an exception was thrown, it is not reached.
        if (whole)
            edit.Commit();
    }
    catch (const VException& error)
    {
        ReportError(error);
    }
    catch (const std::exception& error)
    {
        ReportError(error);
    }
    // Runs on success and on failure alike, and replaces the temporary rows of CorrectRefusedRow
    // with the rows of the database.
    Refresh();
}
