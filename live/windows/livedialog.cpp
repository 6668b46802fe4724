/*
 * Creates the dialog at default position and size, which the sizer's fitting and the centring
 * later replace.
 */
#include "live/windows/livedialog.h"

#include "baselib/theme/windowtheme.h"

#include <wx/sizer.h>

VLiveDialog::VLiveDialog(wxWindow* parent, wxWindowID id, const wxString& title, long style)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style)
{
}

void VLiveDialog::FitToSizer(wxSizer* sizer)
{
    SetSizerAndFit(sizer);
    Centre();
    // Comes last, once the layout is settled.
    ApplyWindowTheme(this);
}
