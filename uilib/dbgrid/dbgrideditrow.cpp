/*
 * Shows the grid's working row as a vertical list of fields and passes changes back through the
 * model. Fill copies the model's texts into the fields, a cell change sets modified, WriteBack
 * copies the fields into the model, and Commit then calls the grid's commit for a new or a changed
 * row. Moving to another row and closing both go through Commit and stop when it fails. Choice
 * lists are queried again whenever a field is selected.
 */
#include "uilib/dbgrid/dbgrideditrow.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/sizer.h>

namespace
{

// The low bit only says that the column may be NULL, so it is cleared first: SQL_TYPE_DATE and
// SQL_TYPE_DATE + 1 both match.
bool IsDate(int type)
{
    return (type & ~1) == SQL_TYPE_DATE;
}

bool IsTimestamp(int type)
{
    return (type & ~1) == SQL_TIMESTAMP;
}

} // namespace

VDBGrid::VDBGridEditRow::VDBGridEditRow(VDBGrid* grid, const wxString& title, bool adding)
    : wxDialog(grid, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      grid(grid), adding(adding)
{
    if (!grid)
        throw NULL_POINTER_ERROR;
    const std::vector<VDBGridColumn>& columns = grid->GetModel().GetColumns();
    // wxWANTS_CHARS lets Tab and Enter arrive as key events instead of driving the dialog's own
    // navigation; OnFieldKey depends on it.
    fields = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    // The grid is turned on its side: field i is model column i. Fill, WriteBack and UpdateChoices
    // all use this index, so hidden columns keep their row here and are merely not shown.
    fields->CreateGrid(static_cast<int>(columns.size()), 1);
    fields->SetColSize(0, 400);
    fields->SetColLabelSize(0);
    fields->SetMargins(20, 20);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    wxButton* previous = new wxButton(this, ID_PREVIOUS_ROW, L"<<<");
    wxButton* next = new wxButton(this, ID_NEXT_ROW, L">>>");
    buttons->Add(previous, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    buttons->Add(next, 0, wxALL, wxSizerFlags::GetDefaultBorder());
    buttons->Add(new wxButton(this, wxID_OK, L"Закрыть"), 0, wxALL, wxSizerFlags::GetDefaultBorder());
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Отмена"), 0, wxALL, wxSizerFlags::GetDefaultBorder());
    previous->Enable(!adding);
    next->Enable(!adding);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 1, wxEXPAND | wxALL, wxSizerFlags::GetDefaultBorder());
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);

    // Fill comes before the sizing because it sets the row labels that the automatic label width
    // measures, and the dialog's size hints follow from that width.
    Fill();
    fields->SetRowLabelSize(wxGRID_AUTOSIZE);
    sizer->SetSizeHints(this);
    Centre();

    fields->Bind(wxEVT_GRID_CELL_CHANGED, &VDBGridEditRow::OnFieldChanged, this);
    fields->Bind(wxEVT_GRID_SELECT_CELL, &VDBGridEditRow::OnFieldSelected, this);
    fields->Bind(wxEVT_KEY_DOWN, &VDBGridEditRow::OnFieldKey, this);
    Bind(wxEVT_BUTTON, &VDBGridEditRow::OnPrevious, this, ID_PREVIOUS_ROW);
    Bind(wxEVT_BUTTON, &VDBGridEditRow::OnNext, this, ID_NEXT_ROW);
    // wxID_CANCEL has no handler here, so wxDialog's own closes the dialog without WriteBack. Rows
    // already committed by moving are not undone by it.
    Bind(wxEVT_BUTTON, &VDBGridEditRow::OnClose, this, wxID_OK);
}

void VDBGrid::VDBGridEditRow::Fill()
{
    const VDBGridModel& model = grid->GetModel();
    const std::vector<VDBGridColumn>& columns = model.GetColumns();
    const int row = model.GetWorkingRow();
    // The sign is tested before the cast, since -1 would turn into a huge index. Outside the rows
    // the fields are shown empty.
    const bool inside = row >= 0 && static_cast<std::size_t>(row) < model.GetRowCount();
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        const int field = static_cast<int>(i);
        if (IsTimestamp(columns[i].type))
        {
            // The fields grid takes ownership of editors and renderers, so each Fill replaces the
            // earlier ones without deleting them here.
            fields->SetCellEditor(field, 0, new wxGridCellDateEditor());
            fields->SetCellRenderer(field, 0, new wxGridCellDateTimeRenderer());
        }
        else if (IsDate(columns[i].type))
        {
            fields->SetCellEditor(field, 0, new wxGridCellDateEditor());
            fields->SetCellRenderer(field, 0, new wxGridCellDateRenderer());
        }
        fields->SetRowLabelValue(field, columns[i].label);
        fields->SetCellValue(field, 0, inside ? wxString(model.GetText(row, i)) : wxString());
        // The row's id goes back with the row but is never typed.
        if (IsHiddenDBGridColumn(columns[i]))
            fields->HideRow(field);
    }
    // Has to happen before WriteBack overwrites the model's texts, as the update compares against
    // the values the row had when shown. A row being added has none.
    if (!adding && inside)
        grid->GetModel().RecordOldValues(static_cast<std::size_t>(row));
}

void VDBGrid::VDBGridEditRow::UpdateChoices(int field)
{
    const std::wstring query = grid->GetChoiceQuery(field);
    if (query.empty())
        return;
    // Taken from the fields, not the model, so a choice that depends on another field follows what
    // was just entered there. Hidden fields are included to keep the indexes equal to the columns.
    std::vector<std::wstring> values;
    for (int source = 0; source < fields->GetNumberRows(); ++source)
        values.push_back(fields->GetCellValue(source, 0).ToStdWstring());
    wxArrayString choices;
    try
    {
        const VDBGridStatement statement = BuildDBGridChoiceStatement(query, values, grid->GetModel().GetKeys());
        VIBDatabase& database = *grid->GetDatabase();
        VIBTransaction& transaction = *grid->GetTransaction();
        StartDBGridReading(database, transaction, grid->HasTransactionFactory());
        VIBDataHandlerParameter rows;
        database.ExecuteQueryWithParams(transaction, WStringToUtf8(statement.sql), statement.params, rows);
        // Only the first column of the query's result is offered.
        for (std::size_t row = 0; row < rows.GetRowCount(); ++row)
            choices.Add(rows.GetValue(row, 0).ToString(std::locale::classic()));
    }
    catch (const VException& error)
    {
        // Drops a half-read list. The editor below is still installed, and as it allows no other
        // text, the field then offers nothing to choose.
        choices.Clear();
        grid->ReportError(error);
    }
    catch (const std::exception& error)
    {
        choices.Clear();
        grid->ReportError(error);
    }
    fields->SetCellEditor(field, 0, new wxGridCellChoiceEditor(choices, false));
}

void VDBGrid::VDBGridEditRow::WriteBack()
{
    if (!modified)
        return;
    // An open editor holds text its cell does not have yet; it is saved first so that the loop
    // below reads it.
    if (fields->IsCellEditControlShown())
    {
        fields->SaveEditControlValue();
        fields->HideCellEditControl();
    }
    VDBGridModel& model = grid->GetModel();
    const int row = model.GetWorkingRow();
    if (row < 0 || static_cast<std::size_t>(row) >= model.GetRowCount())
        return;
    for (std::size_t i = 0; i < model.GetColumnCount(); ++i)
    {
        wxString text = fields->GetCellValue(static_cast<int>(i), 0);
        // For example, 2024-03-05 becomes 05.03.2024. Text that does not parse as an ISO date,
        // such as an empty field, is passed on as it is.
        wxDateTime date;
        // The date picker leaves ISO dates; the grid shows them as day.month.year.
        if (IsDate(model.GetColumns()[i].type) && date.ParseISODate(text))
            text = date.Format(L"%d.%m.%Y");
        model.SetText(static_cast<std::size_t>(row), i, text.ToStdWstring());
    }
    grid->ForceRefresh();
}

// True also when nothing was changed, so that Move can go on without touching the database. The
// texts go into the model first because the grid's commit calls are given none.
bool VDBGrid::VDBGridEditRow::Commit()
{
    if (!modified)
        return true;
    WriteBack();
    return adding ? grid->CommitNewRow() : grid->CommitChangedRow();
}

void VDBGrid::VDBGridEditRow::Move(bool down)
{
    if (!Commit())
        return;
    // Reached only after a successful commit. If the cursor does not move, the fields keep what
    // they show.
    const bool moved = down ? grid->MoveCursorDown(false) : grid->MoveCursorUp(false);
    if (moved)
        Fill();
}

// Sent for edits made by the user; the SetCellValue calls in Fill do not raise it, so showing a
// row does not mark it changed.
void VDBGrid::VDBGridEditRow::OnFieldChanged(wxGridEvent& event)
{
    modified = true;
    event.Skip();
}

void VDBGrid::VDBGridEditRow::OnFieldSelected(wxGridEvent& event)
{
    // The event's row is the field being entered, so its list is ready before its editor opens.
    UpdateChoices(event.GetRow());
    event.Skip();
}

void VDBGrid::VDBGridEditRow::OnFieldKey(wxKeyEvent& event)
{
    const int row = fields->GetGridCursorRow();
    int last = fields->GetNumberRows() - 1;
    // Finds the last field shown, where Tab leaves the list: with five fields and the last two
    // hidden, last goes from 4 to 2. It stops at 0 even if that one is hidden.
    while (last > 0 && !fields->IsRowShown(last))
        --last;
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
        if (event.ShiftDown() ? row <= 0 : row >= last)
        {
            // At either end the cursor is put back on the first field and the focus goes to the
            // dialog's next or previous control.
            fields->SetGridCursor(0, 0);
            fields->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        }
        else
            fields->SetGridCursor(row + (event.ShiftDown() ? -1 : 1), 0);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter only stores the text and closes the editor. The event is not skipped, so the grid
        // does not also move its cursor down.
        if (fields->IsCellEditControlShown())
        {
            fields->SaveEditControlValue();
            fields->HideCellEditControl();
        }
        break;
    default:
        event.Skip();
        break;
    }
}

void VDBGrid::VDBGridEditRow::OnPrevious(wxCommandEvent&)
{
    Move(false);
}

void VDBGrid::VDBGridEditRow::OnNext(wxCommandEvent&)
{
    Move(true);
}

void VDBGrid::VDBGridEditRow::OnClose(wxCommandEvent&)
{
    if (!modified)
    {
        EndModal(wxID_CANCEL);
        return;
    }
    // A failed commit leaves the dialog open with the typed texts still in the fields.
    if (Commit())
        EndModal(wxID_OK);
}
