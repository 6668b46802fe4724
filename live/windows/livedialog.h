#pragma once

// The base of the live program's dialogs: a dialog laid out once by its sizer, centred over its
// parent and drawn in the window theme.

#include <wx/dialog.h>

class wxSizer;

class VLiveDialog : public wxDialog
{
public:
    VLiveDialog(wxWindow* parent, wxWindowID id, const wxString& title, long style = wxDEFAULT_DIALOG_STYLE);

protected:
    // Gives the dialog the sizer, fits it to it and centres it; once, after the last control.
    void FitToSizer(wxSizer* sizer);
};
