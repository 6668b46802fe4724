#include "uilib/dialogs/savefiledialog.h"

VSaveFileDialog::VSaveFileDialog(wxWindow* parent, const std::wstring& message, const std::wstring& wildcard)
    : dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT)
{
}

bool VSaveFileDialog::ShowModal()
{
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath().ToStdWstring();
    return true;
}

void VSaveFileDialog::SetWildcard(const std::wstring& wildcard)
{
    dialog.SetWildcard(wildcard);
}

std::wstring VSaveFileDialog::GetWildcard() const
{
    return dialog.GetWildcard().ToStdWstring();
}

void VSaveFileDialog::SetPath(const std::wstring& chosen)
{
    path = chosen;
    dialog.SetPath(chosen);
}

std::wstring VSaveFileDialog::GetPath() const
{
    return path;
}
