#include "uilib/dialogs/choicedialog.h"

#include <wx/listbox.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>

#include <algorithm>

VChoiceDialog::VChoiceDialog(wxWindow* parent, const wxString& message, const wxString& caption,
                             const wxArrayString& choices, long style)
    : wxSingleChoiceDialog(parent, message, caption, choices, nullptr, style)
{
    // The bar's minimum length as the theme gives it, and twice its thickness for the horizontal
    // bar under it and the list's frame.
    const wxScrollBar bar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    const wxSize barSize = bar.GetBestSize();
    const wxSize least = m_listbox->GetMinSize();
    m_listbox->SetMinSize(wxSize(least.x, std::max(least.y, barSize.y + 2 * barSize.x)));
    GetSizer()->SetSizeHints(this);
    if (style & wxCENTRE)
        Centre(wxBOTH);
}
