#pragma once

// The dialog that edits one entry of the database list (title "База данных"): its name, server,
// database file and trip folder. The caller runs it modally: wxID_SAVE leaves the accepted entry
// in `description`, wxID_CANCEL changes nothing. In create mode the database file is yet to be
// made at the chosen path (the database editor), otherwise it must exist where it is tested.

#include "uilib/databasedialogs/databasedescription.h"

#include <wx/dialog.h>

class wxDirPickerCtrl;
class wxFilePickerCtrl;
class wxFlexGridSizer;
class wxTextCtrl;

// The save checks of the dialog over the four texts as typed (nothing is trimmed); each refusal
// is a box over the parent and gives false, and the dialog then stays open. The accepted entry
// has both periods switched off. A database file that exists here is attached once as the
// application account, with the server text as given (empty: the embedded engine); a path that
// does not exist here (one on a remote server) is kept untested. A missing trip folder is
// created (its last component only) when the user agrees.
bool AcceptDatabaseEntry(VDatabaseDescription& entry, bool createMode, wxWindow* parent);

class VEditBaseDialog : public wxDialog
{
public:
    VEditBaseDialog(wxWindow* parent, const VDatabaseDescription& description, bool createMode);

    VDatabaseDescription description;

protected:
    // The labelled rows, for a dialog that adds one.
    wxFlexGridSizer* grid = nullptr;

private:
    void OnSave(wxCommandEvent& event);

    bool createMode;
    wxTextCtrl* nameText = nullptr;
    wxTextCtrl* serverText = nullptr;
    wxFilePickerCtrl* databasePicker = nullptr;
    wxDirPickerCtrl* folderPicker = nullptr;
};
