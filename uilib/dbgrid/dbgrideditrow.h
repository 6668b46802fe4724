#pragma once

// The row dialog of the table grid: one field per column of the grid's working row, in which a
// new row is typed or an existing one changed. "Закрыть" writes the fields back into the grid
// and commits them (ending with wxID_OK) when anything changed, else ends with wxID_CANCEL;
// "<<<" and ">>>" commit the same way and move to the row above or below, and are disabled while
// the dialog adds, so that an insert never takes another row's texts. DATE and TIMESTAMP fields
// have a date picker; a field with a choice query lists only its allowed values.

#include "uilib/dbgrid/dbgrid.h"

#include <wx/dialog.h>

class wxButton;

class VDBGrid::VDBGridEditRow : public wxDialog
{
public:
    enum VControlId
    {
        ID_PREVIOUS_ROW = 510,
        ID_NEXT_ROW = 509,
    };

    VDBGridEditRow(VDBGrid* grid, const wxString& title, bool adding);

    // Shows the grid's working row in the fields and, when changing, records its old values.
    void Fill();
    // Puts the field's allowed values into a choice editor when its column has a choice query.
    void UpdateChoices(int field);

    wxGrid* GetFields() const { return fields; }
    bool IsModified() const { return modified; }

private:
    void WriteBack();
    bool Commit();
    void Move(bool down);

    void OnFieldChanged(wxGridEvent& event);
    void OnFieldSelected(wxGridEvent& event);
    void OnFieldKey(wxKeyEvent& event);
    void OnPrevious(wxCommandEvent& event);
    void OnNext(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);

    VDBGrid* grid;
    bool adding;
    bool modified = false;
    wxGrid* fields = nullptr;
};
