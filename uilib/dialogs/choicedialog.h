#pragma once

// The toolkit's choice of one text from a list, with a list high enough for its scroll bar: the
// toolkit's dialog always shows the list's vertical scroll bar and sizes the list to a few rows,
// which for few choices is lower than the bar's own minimum (the toolkit then reports a critical
// error and draws the bar cut).

#include <wx/choicdlg.h>

class VChoiceDialog : public wxSingleChoiceDialog
{
public:
    VChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption, const wxArrayString& choices,
                  long style);
};
