#include "uilib/dialogs/selectdirdialog.h"

VSelectDirDialog::VSelectDirDialog(wxWindow* parent, const std::wstring& message)
    : dialog(parent, message, wxEmptyString, wxDD_DEFAULT_STYLE)
{
}

bool VSelectDirDialog::ShowModal()
{
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

void VSelectDirDialog::SetPath(const std::wstring& chosen)
{
    path = chosen;
    dialog.SetPath(chosen);
}

std::wstring VSelectDirDialog::GetPath() const
{
    return path;
}
