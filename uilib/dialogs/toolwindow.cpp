#include "uilib/dialogs/toolwindow.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

void AddCloseButton(wxTopLevelWindow& window, wxWindow& parent, wxSizer& sizer)
{
    sizer.Add(new wxButton(&parent, wxID_CLOSE, CLOSE_WINDOW_TEXT), 0, wxALIGN_RIGHT | wxALL, 5);
    // A dialog's own Escape handling presses the button of its escape id, which ends it.
    if (auto* dialog = dynamic_cast<wxDialog*>(&window))
        dialog->SetEscapeId(wxID_CLOSE);
    else
        CloseOnEscape(window);
}

void CloseOnEscape(wxTopLevelWindow& window)
{
    wxTopLevelWindow* target = &window;
    // The hook sees the key before the control with the focus does.
    window.Bind(wxEVT_CHAR_HOOK, [target](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers())
            target->Close();
        else
            event.Skip();
    });
    window.Bind(wxEVT_BUTTON, [target](wxCommandEvent&) { target->Close(); }, wxID_CLOSE);
    window.Bind(wxEVT_MENU, [target](wxCommandEvent&) { target->Close(); }, wxID_CLOSE);
}

void ShowInFront(wxTopLevelWindow& window)
{
    window.Show();
    window.Raise();
}
