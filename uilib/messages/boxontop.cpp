#include "uilib/messages/boxontop.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

VBoxOnTop::VBoxOnTop(wxDialog& dialog) : dialog(dialog)
{
    wxWindow* parent = dialog.GetParent() ? wxGetTopLevelParent(dialog.GetParent())
                                          : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    frame = dynamic_cast<wxTopLevelWindow*>(parent);
    if (frame == &dialog)
        frame = nullptr;
    dialog.Bind(wxEVT_SHOW, &VBoxOnTop::OnShow, this);
    if (frame)
        frame->Bind(wxEVT_ACTIVATE, &VBoxOnTop::OnFrameActivated, this);
}

VBoxOnTop::~VBoxOnTop()
{
    dialog.Unbind(wxEVT_SHOW, &VBoxOnTop::OnShow, this);
    if (frame)
        frame->Unbind(wxEVT_ACTIVATE, &VBoxOnTop::OnFrameActivated, this);
}

void VBoxOnTop::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown())
        Raise();
}

void VBoxOnTop::OnFrameActivated(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive() && dialog.IsShown())
        Raise();
}

void VBoxOnTop::Raise()
{
    // After the event: the toolkit maps the box, or hands the frame the focus, in its own handlers
    // of it. The call goes with the dialog when the dialog goes first.
    wxDialog& shown = dialog;
    shown.CallAfter([&shown] {
        if (shown.IsShown())
            shown.Raise();
    });
}
