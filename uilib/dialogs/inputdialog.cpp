#include "uilib/dialogs/inputdialog.h"

#include <wx/textdlg.h>

VInputDialog::VInputDialog(wxWindow* parent) : parent(parent)
{
}

bool VInputDialog::Ask(const std::wstring& message, const std::wstring& defaultValue)
{
    wxTextEntryDialog dialog(parent, wxEmptyString, message, defaultValue, wxOK | wxCANCEL | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK)
    {
        value = defaultValue;
        return false;
    }
    value = dialog.GetValue().ToStdWstring();
    return true;
}

std::wstring VInputDialog::GetValue() const
{
    return value;
}
